SET NAMES utf8mb4;
-- call qingli_profile(): what the client asks once per connection; a server without it runs the compatible
-- profile, where the client sends its own statements.

DROP PROCEDURE IF EXISTS qingli_profile;

CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_profile()
  NO SQL SQL SECURITY DEFINER
  SELECT 'sealed' AS outcome;

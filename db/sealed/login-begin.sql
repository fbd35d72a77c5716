SET NAMES utf8mb4;
-- call qingli_login_begin(account): the first half of a login. Answers the account's salt and rounds and a nonce
-- for this one login, which the connection keeps (for 30 seconds) for qingli_login:
--   challenge (with salt, rounds, nonce) | no_account | locked
-- A password still stored in plain text (a member added by hand since the community was sealed) is hashed first.

DROP PROCEDURE IF EXISTS qingli_login_begin;

DELIMITER //
CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_login_begin(
    account varchar(64) CHARACTER SET gbk)
  MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE outcome varchar(16) DEFAULT 'no_account';
  DECLARE stored varchar(160) CHARACTER SET gbk DEFAULT NULL;
  DECLARE nonce binary(32) DEFAULT RANDOM_BYTES(32);
  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;
  SET @qingli_challenge_account = NULL, @qingli_challenge_nonce = NULL, @qingli_challenge_until = NULL;

  START TRANSACTION;
  SELECT 密码 INTO stored FROM 青砾登录验证 WHERE 账号 = account;
  IF stored IS NOT NULL AND qingli_login_locked(account) THEN
    SET outcome = 'locked';
  ELSEIF stored IS NOT NULL THEN
    IF NOT qingli_hashed(stored) THEN
      CALL qingli_hash_password(account);
      SELECT 密码 INTO stored FROM 青砾登录验证 WHERE 账号 = account;
    END IF;
    SET outcome = 'challenge';
  END IF;
  COMMIT;

  IF outcome = 'challenge' THEN
    SET @qingli_challenge_account = account, @qingli_challenge_nonce = nonce,
        @qingli_challenge_until = NOW() + INTERVAL 30 SECOND;
    SELECT outcome,
           SUBSTRING_INDEX(SUBSTRING_INDEX(stored, '$', 4), '$', -1) AS salt,
           SUBSTRING_INDEX(SUBSTRING_INDEX(stored, '$', 3), '$', -1) AS rounds,
           HEX(nonce) AS nonce;
  ELSE
    SELECT outcome;
  END IF;
END //
DELIMITER ;

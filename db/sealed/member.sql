SET NAMES utf8mb4;
-- call qingli_member(): the personal page of the session's member, without the password:
--   ok (with account, coins, submissions, state, notice) | no_session | banned
-- Like every routine, it reads and writes inside a transaction of its own that ends before it answers: no lock
-- outlives the call, whatever the session's isolation level or autocommit.

DROP PROCEDURE IF EXISTS qingli_member;

DELIMITER //
CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_member()
  READS SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE outcome varchar(16) DEFAULT 'no_session';
  DECLARE member, coins, submissions, state, notice varchar(255) CHARACTER SET gbk DEFAULT NULL;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;
  START TRANSACTION READ ONLY;
  SELECT 账号, 青砾币, 投稿量, 帐号状态, 回执消息 INTO member, coins, submissions, state, notice
    FROM 青砾登录验证 WHERE 账号 = qingli_session_member();
  COMMIT;
  IF member IS NOT NULL THEN
    SET outcome = IF(state = '封禁', 'banned', 'ok');
  END IF;
  IF outcome = 'ok' THEN
    SELECT outcome, member AS account, coins, submissions, state, notice;
  ELSE
    SELECT outcome;
  END IF;
END //
DELIMITER ;

SET NAMES utf8mb4;
-- call qingli_register(account, salt, rounds, stored): a new member with 2 coins and the welcome notices. The client
-- derives the password's key and sends only its salt, rounds and stored key (see app/PasswordProof.h):
--   registered | taken | too_short (an account under 6 bytes) | bad_account (over 64 characters, a control
--   character, or a blank at either end)
--   | bad_password (a salt, rounds or stored key not of the form) | limited (5 registrations from this address
--   within the hour already)

DROP PROCEDURE IF EXISTS qingli_register;

DELIMITER //
CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_register(
    account varchar(255) CHARACTER SET gbk,
    salt varchar(64) CHARACTER SET latin1,
    rounds varchar(8) CHARACTER SET latin1,
    stored varchar(64) CHARACTER SET latin1)
  MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE outcome varchar(16) DEFAULT 'registered';
  DECLARE hashed varchar(160) CHARACTER SET gbk;
  DECLARE recent int;
  DECLARE EXIT HANDLER FOR 1062 BEGIN ROLLBACK; SELECT 'taken' AS outcome; END;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;

  SET hashed = CONCAT('$q1$', rounds, '$', UPPER(salt), '$', UPPER(stored));
  START TRANSACTION;
  enrol: BEGIN
    IF account IS NULL OR LENGTH(account) < 6 THEN
      SET outcome = 'too_short';
      LEAVE enrol;
    END IF;
    -- Control characters (a line break, a tab), or a blank, ASCII or full-width, at either end.
    IF CHAR_LENGTH(account) > 64 OR CAST(account AS binary) REGEXP '[\\x00-\\x1F\\x7F]'
       OR CAST(LEFT(account, 1) AS binary) IN (' ', 0xA1A1) OR CAST(RIGHT(account, 1) AS binary) IN (' ', 0xA1A1) THEN
      SET outcome = 'bad_account';
      LEAVE enrol;
    END IF;
    IF hashed IS NULL OR NOT qingli_hashed(hashed) OR CAST(rounds AS unsigned) < 10000 THEN
      SET outcome = 'bad_password';
      LEAVE enrol;
    END IF;
    -- Locks this address's range of the record, so that registrations racing from one address count each other.
    SELECT COUNT(*) INTO recent FROM 青砾访问记录
     WHERE 地址 = qingli_client_address() AND 种类 = 'register' AND 时间 > NOW() - INTERVAL 1 HOUR FOR UPDATE;
    IF recent >= 5 THEN
      SET outcome = 'limited';
      LEAVE enrol;
    END IF;
    INSERT INTO 青砾登录验证 (账号, 密码, 青砾币, 投稿量, 帐号状态, 回执消息)
      VALUES (account, hashed, 2, 0, '正常', '欢迎加入青砾资源社区');
    INSERT INTO 审核回执 (ID, 回执消息) VALUES (account, '快去分享资源赚青砾币下载资源吧！');
    CALL qingli_note_address('register');
  END enrol;
  COMMIT;
  SELECT outcome;
END //
DELIMITER ;

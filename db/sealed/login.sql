SET NAMES utf8mb4;
-- call qingli_login(account, proof): the second half of a login, with the proof the client computed for the nonce
-- qingli_login_begin handed out (see app/PasswordProof.h). The nonce is used once, whatever the answer:
--   logged_in | wrong_password | banned | locked | expired (no challenge for this account, or a stale one)
-- A right proof opens a session of 12 hours for the connection: a random token kept in @qingli_session, its hash
-- in 青砾会话. A wrong one counts against the account; the one that makes ten within ten minutes locks it for 15.

DROP FUNCTION IF EXISTS qingli_login_locked;
DROP PROCEDURE IF EXISTS qingli_login;

DELIMITER //
-- True while the account is locked: its tenth failed login within ten minutes came less than 15 minutes ago.
CREATE DEFINER = 'qingli_rules'@'localhost' FUNCTION qingli_login_locked(
    account varchar(64) CHARACTER SET gbk COLLATE gbk_nopad_bin)
  RETURNS boolean NOT DETERMINISTIC READS SQL DATA
  RETURN EXISTS (SELECT 1 FROM 青砾登录失败
                  WHERE 账号 = account AND 锁定 = 1 AND 时间 > NOW() - INTERVAL 15 MINUTE) //

CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_login(
    account varchar(64) CHARACTER SET gbk,
    proof varchar(64) CHARACTER SET latin1)
  MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE outcome varchar(16) DEFAULT 'expired';
  DECLARE stored varchar(160) CHARACTER SET gbk DEFAULT NULL;
  DECLARE state varchar(16) CHARACTER SET gbk DEFAULT NULL;
  DECLARE nonce binary(32) DEFAULT NULL;
  DECLARE kept_key char(64) CHARACTER SET latin1 DEFAULT NULL;
  DECLARE failures int;
  DECLARE token binary(32) DEFAULT RANDOM_BYTES(32);
  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;

  IF CAST(@qingli_challenge_account AS binary) = CAST(account AS binary) AND @qingli_challenge_until >= NOW()
     AND LENGTH(@qingli_challenge_nonce) = 32 THEN
    SET nonce = @qingli_challenge_nonce;
  END IF;
  SET @qingli_challenge_account = NULL, @qingli_challenge_nonce = NULL, @qingli_challenge_until = NULL;

  START TRANSACTION;
  verify: BEGIN
    IF nonce IS NULL THEN
      LEAVE verify;
    END IF;
    SELECT 密码, 帐号状态 INTO stored, state FROM 青砾登录验证 WHERE 账号 = account;
    IF stored IS NULL OR NOT qingli_hashed(stored) THEN
      LEAVE verify;
    END IF;
    IF qingli_login_locked(account) THEN
      SET outcome = 'locked';
      LEAVE verify;
    END IF;
    SET stored = SUBSTRING_INDEX(stored, '$', -1);
    IF CAST(proof AS binary) REGEXP '^[0-9A-Fa-f]{64}$' THEN
      SET kept_key = qingli_xor_hex(UPPER(proof), HEX(UNHEX(SHA2(CONCAT(UNHEX(stored), nonce), 256))));
    END IF;
    IF kept_key IS NULL OR UPPER(SHA2(UNHEX(kept_key), 256)) <> stored THEN
      INSERT INTO 青砾登录失败 (账号, 时间) VALUES (account, NOW());
      SELECT COUNT(*) INTO failures FROM 青砾登录失败 WHERE 账号 = account AND 时间 > NOW() - INTERVAL 10 MINUTE;
      IF failures >= 10 THEN
        UPDATE 青砾登录失败 SET 锁定 = 1 WHERE 编号 = LAST_INSERT_ID();
      END IF;
      SET outcome = 'wrong_password';
      LEAVE verify;
    END IF;
    IF state = '封禁' THEN
      SET outcome = 'banned';
      LEAVE verify;
    END IF;
    -- Only where there is something to delete: concurrent logins of one member would lock each other's gaps.
    IF EXISTS (SELECT 1 FROM 青砾登录失败 WHERE 账号 = account) THEN
      DELETE FROM 青砾登录失败 WHERE 账号 = account;
    END IF;
    IF LENGTH(@qingli_session) = 32 THEN
      DELETE FROM 青砾会话 WHERE 令牌 = UNHEX(SHA2(CAST(@qingli_session AS binary), 256));
    END IF;
    INSERT INTO 青砾会话 (令牌, 账号, 到期) VALUES (UNHEX(SHA2(token, 256)), account, NOW() + INTERVAL 12 HOUR);
    SET outcome = 'logged_in';
  END verify;
  COMMIT;
  IF outcome = 'logged_in' THEN
    SET @qingli_session = token;
  END IF;
  SELECT outcome;
END //
DELIMITER ;

SET NAMES utf8mb4;
-- Pieces the routines share. None is granted to the client's account: it reaches them only through a routine.

DROP FUNCTION IF EXISTS qingli_derive_key;
DROP FUNCTION IF EXISTS qingli_hashed;
DROP FUNCTION IF EXISTS qingli_xor_hex;
DROP FUNCTION IF EXISTS qingli_client_address;
DROP FUNCTION IF EXISTS qingli_session_member;
DROP PROCEDURE IF EXISTS qingli_hash_password;
DROP PROCEDURE IF EXISTS qingli_note_address;
DROP PROCEDURE IF EXISTS qingli_lock_balances;

DELIMITER //

-- The password key, as the client derives it: h(1) = SHA-256(salt || password), h(k+1) = SHA-256(h(k) || password),
-- the key is h(rounds). About 20 ms for 10,000 rounds; only a password stored in plain text is hashed here.
CREATE DEFINER = 'qingli_rules'@'localhost' FUNCTION qingli_derive_key(password varbinary(255), salt varbinary(64),
                                                                       rounds int)
  RETURNS binary(32) DETERMINISTIC NO SQL
BEGIN
  DECLARE h binary(32) DEFAULT UNHEX(SHA2(CONCAT(salt, password), 256));
  DECLARE k int DEFAULT 1;
  WHILE k < rounds DO
    SET h = UNHEX(SHA2(CONCAT(h, password), 256));
    SET k = k + 1;
  END WHILE;
  RETURN h;
END //

-- True when `stored` is a hash ("$q1$<rounds>$<32 to 64 hex digits of salt>$<64 hex digits>"), not a password.
CREATE DEFINER = 'qingli_rules'@'localhost' FUNCTION qingli_hashed(stored varchar(160) CHARACTER SET gbk)
  RETURNS boolean DETERMINISTIC NO SQL
  RETURN CAST(stored AS binary) REGEXP '^\\$q1\\$[1-9][0-9]{3,6}\\$([0-9A-F]{2}){16,32}\\$[0-9A-F]{64}$' //

-- a XOR b, two texts of 64 hex digits, in 64 hex digits (upper case).
CREATE DEFINER = 'qingli_rules'@'localhost' FUNCTION qingli_xor_hex(a char(64) CHARACTER SET latin1,
                                                                    b char(64) CHARACTER SET latin1)
  RETURNS char(64) CHARACTER SET latin1 DETERMINISTIC NO SQL
BEGIN
  DECLARE result char(64) CHARACTER SET latin1 DEFAULT '';
  DECLARE i int DEFAULT 1;
  WHILE i <= 64 DO
    SET result = CONCAT(result, LPAD(HEX(CAST(CONV(SUBSTRING(a, i, 16), 16, 10) AS unsigned) ^
                                         CAST(CONV(SUBSTRING(b, i, 16), 16, 10) AS unsigned)), 16, '0'));
    SET i = i + 16;
  END WHILE;
  RETURN UPPER(result);
END //

-- The address the connection comes from, as the server sees it ("127.0.0.1"; "localhost" over the socket).
CREATE DEFINER = 'qingli_rules'@'localhost' FUNCTION qingli_client_address()
  RETURNS varchar(64) CHARACTER SET gbk NOT DETERMINISTIC NO SQL
  RETURN LEFT(SUBSTRING_INDEX(USER(), '@', -1), 64) //

-- The account of the session this connection's login opened, while it lasts; NULL without one.
CREATE DEFINER = 'qingli_rules'@'localhost' FUNCTION qingli_session_member()
  RETURNS varchar(64) CHARACTER SET gbk COLLATE gbk_nopad_bin NOT DETERMINISTIC READS SQL DATA
BEGIN
  DECLARE member varchar(64) CHARACTER SET gbk COLLATE gbk_nopad_bin DEFAULT NULL;
  IF @qingli_session IS NULL OR LENGTH(@qingli_session) <> 32 THEN
    RETURN NULL;
  END IF;
  SELECT 账号 INTO member FROM 青砾会话
   WHERE 令牌 = UNHEX(SHA2(CAST(@qingli_session AS binary), 256)) AND 到期 > NOW()
   LIMIT 1;
  RETURN member;
END //

-- Records that this connection's address did `kind` now.
CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_note_address(kind varchar(16) CHARACTER SET gbk)
  MODIFIES SQL DATA
  INSERT INTO 青砾访问记录 (地址, 种类, 时间) VALUES (qingli_client_address(), kind, NOW()) //

-- Locks the balances of the session's member and of `other` in the order of their names' bytes, as every coin
-- movement takes them, and reads them; what an account that does not exist would give stays NULL.
CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_lock_balances(
    member varchar(64) CHARACTER SET gbk COLLATE gbk_nopad_bin,
    other varchar(64) CHARACTER SET gbk,
    OUT own bigint, OUT state varchar(16) CHARACTER SET gbk, OUT theirs bigint)
  READS SQL DATA
BEGIN
  IF CAST(member AS binary) < CAST(other AS binary) THEN
    SELECT 青砾币, 帐号状态 INTO own, state FROM 青砾登录验证 WHERE 账号 = member FOR UPDATE;
    SELECT 青砾币 INTO theirs FROM 青砾登录验证 WHERE 账号 = other FOR UPDATE;
  ELSE
    SELECT 青砾币 INTO theirs FROM 青砾登录验证 WHERE 账号 = other FOR UPDATE;
    SELECT 青砾币, 帐号状态 INTO own, state FROM 青砾登录验证 WHERE 账号 = member FOR UPDATE;
  END IF;
END //

-- Replaces a password stored in plain text by its hash, with a new salt; a hash is left as it is.
CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_hash_password(
    member varchar(64) CHARACTER SET gbk COLLATE gbk_nopad_bin)
  MODIFIES SQL DATA
BEGIN
  DECLARE salt binary(16) DEFAULT RANDOM_BYTES(16);
  UPDATE 青砾登录验证
     SET 密码 = CONCAT('$q1$10000$', HEX(salt), '$', UPPER(SHA2(qingli_derive_key(CAST(密码 AS binary), salt, 10000), 256)))
   WHERE 账号 = member AND NOT qingli_hashed(密码);
END //

DELIMITER ;

SET NAMES utf8mb4;
-- call qingli_log_address(site, address): logs the public address the client found for itself, once per client
-- address and day, when it differs from the site's last known one:
--   logged | same | already | bad_address (not an IPv4 or IPv6 address) | no_site

DROP PROCEDURE IF EXISTS qingli_log_address;

DELIMITER //
CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_log_address(
    site varchar(16) CHARACTER SET gbk,
    address varchar(64) CHARACTER SET gbk)
  MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE outcome varchar(16) DEFAULT 'bad_address';
  DECLARE known varchar(64) CHARACTER SET gbk DEFAULT NULL;
  DECLARE seen int;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;
  START TRANSACTION;
  record: BEGIN
    IF address IS NULL OR CAST(address AS binary) NOT REGEXP '^([0-9]{1,3}\\.){3}[0-9]{1,3}$|^[0-9A-Fa-f:.]{2,45}$' THEN
      LEAVE record;
    END IF;
    SELECT IP INTO known FROM 柯澜账号数据 WHERE SID = site;
    IF known IS NULL OR known = address THEN
      SET outcome = IF(known IS NULL, 'no_site', 'same');
      LEAVE record;
    END IF;
    SELECT COUNT(*) INTO seen FROM 青砾访问记录
     WHERE 地址 = qingli_client_address() AND 种类 = 'log_address' AND 时间 >= CURDATE() FOR UPDATE;
    IF seen > 0 THEN
      SET outcome = 'already';
      LEAVE record;
    END IF;
    INSERT INTO 柯澜IP数据库 (SID, IP, 日期)
      VALUES (site, address, CONCAT(MONTH(CURDATE()), '月', DAYOFMONTH(CURDATE())));
    CALL qingli_note_address('log_address');
    SET outcome = 'logged';
  END record;
  COMMIT;
  SELECT outcome;
END //
DELIMITER ;

SET NAMES utf8mb4;
-- call qingli_page_view(site): counts one view of the statistics site, once per client address and day, while its
-- counting is on:
--   counted | already (this address was counted today) | off (counting is not on) | no_site

DROP PROCEDURE IF EXISTS qingli_page_view;

DELIMITER //
CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_page_view(site varchar(16) CHARACTER SET gbk)
  MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE outcome varchar(16) DEFAULT 'off';
  DECLARE seen int;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;
  START TRANSACTION;
  count_view: BEGIN
    IF NOT EXISTS (SELECT 1 FROM 统计状态 WHERE SID = site AND 状态 = '正常') THEN
      LEAVE count_view;
    END IF;
    SELECT COUNT(*) INTO seen FROM 青砾访问记录
     WHERE 地址 = qingli_client_address() AND 种类 = 'page_view' AND 时间 >= CURDATE() FOR UPDATE;
    IF seen > 0 THEN
      SET outcome = 'already';
      LEAVE count_view;
    END IF;
    UPDATE 柯澜账号数据 SET PV = PV + 1 WHERE SID = site;
    IF ROW_COUNT() = 0 THEN
      SET outcome = 'no_site';
      LEAVE count_view;
    END IF;
    CALL qingli_note_address('page_view');
    SET outcome = 'counted';
  END count_view;
  COMMIT;
  SELECT outcome;
END //
DELIMITER ;

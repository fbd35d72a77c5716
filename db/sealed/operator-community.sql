SET NAMES utf8mb4;
-- The community's settings, its figures and the audit, for the operators' console (qingli-admin announce,
-- publish-version, stats, audit). Each change is one transaction with its line in the audit.
--   call qingli_op_announce(text): the scrolling announcement every client shows from its next start:
--     done | bad_text (over 512 characters, or a line break or another control character)
--   call qingli_op_publish_version(version, notes): the version the clients must be (compared as text: every
--     client of another version asks for the update at its next start) and the notes its prompt shows:
--     done | bad_version (not digits.digits) | bad_notes (empty, or over 5000 characters)
--   call qingli_op_stats(): one row of figures: members, banned ones, coins held by all, page views, waiting
--     submissions
--   call qingli_op_visits(): the distinct addresses the visitor log holds for each of the last 30 days, today first
--     (the log's days carry no year: a day of a year before counts with the same day of this one)
--   call qingli_op_audit(since): the audit from the day `since` ('YYYY-MM-DD'; empty: all of it), oldest first

DROP PROCEDURE IF EXISTS qingli_op_announce;
DROP PROCEDURE IF EXISTS qingli_op_publish_version;
DROP PROCEDURE IF EXISTS qingli_op_stats;
DROP PROCEDURE IF EXISTS qingli_op_visits;
DROP PROCEDURE IF EXISTS qingli_op_audit;

DELIMITER //
CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_op_announce(announcement text CHARACTER SET gbk)
  MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE outcome varchar(16) DEFAULT 'bad_text';
  DECLARE previous varchar(512) CHARACTER SET gbk DEFAULT '';
  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;
  START TRANSACTION;
  announce: BEGIN
    IF announcement IS NULL OR CHAR_LENGTH(announcement) > 512 OR announcement REGEXP '[[:cntrl:]]' THEN
      LEAVE announce;
    END IF;
    SELECT 公告 INTO previous FROM 青砾盒子设置 WHERE 语句 = '0' FOR UPDATE;
    INSERT INTO 青砾盒子设置 (语句, 公告) VALUES ('0', announcement) ON DUPLICATE KEY UPDATE 公告 = announcement;
    CALL qingli_op_note('announce', '', '', CONCAT('was: ', previous));
    SET outcome = 'done';
  END announce;
  COMMIT;
  SELECT outcome;
END //

CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_op_publish_version(
    version varchar(64) CHARACTER SET gbk,
    notes text CHARACTER SET gbk)
  MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE outcome varchar(16) DEFAULT 'bad_version';
  DECLARE previous varchar(32) CHARACTER SET gbk DEFAULT '';
  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;
  START TRANSACTION;
  publish: BEGIN
    IF version IS NULL OR CAST(version AS binary) NOT REGEXP '^[0-9]{1,8}\\.[0-9]{1,8}$' THEN
      LEAVE publish;
    END IF;
    IF notes IS NULL OR TRIM(notes) = '' OR CHAR_LENGTH(notes) > 5000 THEN
      SET outcome = 'bad_notes';
      LEAVE publish;
    END IF;
    SELECT 版本 INTO previous FROM 青砾盒子设置 WHERE 语句 = '0' FOR UPDATE;
    INSERT INTO 青砾盒子设置 (语句, 版本, 更新内容) VALUES ('0', version, notes)
      ON DUPLICATE KEY UPDATE 版本 = version, 更新内容 = notes;
    CALL qingli_op_note('publish-version', version, '', CONCAT(previous, ' -> ', version, ': ', notes));
    SET outcome = 'done';
  END publish;
  COMMIT;
  SELECT outcome, previous;
END //

CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_op_stats()
  READS SQL DATA SQL SECURITY DEFINER
  SELECT (SELECT COUNT(*) FROM 青砾登录验证) AS members,
         (SELECT COUNT(*) FROM 青砾登录验证 WHERE 帐号状态 = '封禁') AS banned,
         (SELECT COALESCE(SUM(青砾币), 0) FROM 青砾登录验证) AS coins,
         (SELECT COALESCE(SUM(PV), 0) FROM 柯澜账号数据) AS page_views,
         (SELECT COUNT(*) FROM 投稿审核 WHERE 审核状态 = '审核中') AS waiting //

CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_op_visits()
  READS SQL DATA SQL SECURITY DEFINER
  WITH RECURSIVE days (d) AS (
    SELECT CURDATE() UNION ALL SELECT d - INTERVAL 1 DAY FROM days WHERE d > CURDATE() - INTERVAL 29 DAY)
  SELECT DATE_FORMAT(d, '%Y-%m-%d') AS day,
         (SELECT COUNT(DISTINCT IP) FROM 柯澜IP数据库 WHERE 日期 = CONVERT(CONCAT(MONTH(d), '月', DAYOFMONTH(d)) USING gbk)) AS addresses
    FROM days ORDER BY d DESC //

CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_op_audit(since varchar(16) CHARACTER SET latin1)
  READS SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE first_day date DEFAULT NULL;
  DECLARE CONTINUE HANDLER FOR 1292 SET first_day = NULL;  -- no such day (2026-02-30)
  IF COALESCE(since, '') <> '' THEN
    SET first_day = IF(CAST(since AS binary) REGEXP '^[0-9]{4}-[0-9]{2}-[0-9]{2}$', STR_TO_DATE(since, '%Y-%m-%d'), NULL);
    IF first_day IS NULL OR DATE_FORMAT(first_day, '%Y-%m-%d') <> since THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'bad_date';
    END IF;
  END IF;
  SELECT 编号 AS id, 操作员 AS operator, DATE_FORMAT(时间, '%Y-%m-%d %H:%i:%s') AS time, 操作 AS action,
         对象 AS target, 理由 AS reason, 详情 AS detail
    FROM 青砾操作审计 WHERE first_day IS NULL OR 时间 >= first_day
   ORDER BY 编号;
END //
DELIMITER ;

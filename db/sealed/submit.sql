SET NAMES utf8mb4;
-- call qingli_submit(title, description, address, category): files a submission for review in the session's
-- member's name, marks the member's submission as pending and writes the member's notice:
--   submitted | too_sketchy (a title under 2 bytes and a description under 6) | bad_category (not one of the three
--   categories, nor none: the reviewers choose one then) | no_session | banned

DROP PROCEDURE IF EXISTS qingli_submit;

DELIMITER //
CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_submit(
    title varchar(255) CHARACTER SET gbk,
    description text CHARACTER SET gbk,
    address varchar(1024) CHARACTER SET gbk,
    category varchar(16) CHARACTER SET gbk)
  MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE outcome varchar(16) DEFAULT 'no_session';
  DECLARE member varchar(64) CHARACTER SET gbk COLLATE gbk_nopad_bin DEFAULT NULL;
  DECLARE state varchar(16) CHARACTER SET gbk DEFAULT NULL;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;

  START TRANSACTION;
  filing: BEGIN
    SET member = qingli_session_member();
    IF member IS NULL THEN
      LEAVE filing;
    END IF;
    IF LENGTH(COALESCE(title, '')) < 2 AND LENGTH(COALESCE(description, '')) < 6 THEN
      SET outcome = 'too_sketchy';
      LEAVE filing;
    END IF;
    IF category IS NULL OR category NOT IN ('', '编程源码', '软件辅助', '活动线报') THEN
      SET outcome = 'bad_category';
      LEAVE filing;
    END IF;
    SELECT 帐号状态 INTO state FROM 青砾登录验证 WHERE 账号 = member FOR UPDATE;
    IF state IS NULL OR state = '封禁' THEN
      SET outcome = IF(state IS NULL, 'no_session', 'banned');
      LEAVE filing;
    END IF;
    INSERT INTO 投稿审核 (ID, 标题, 说明, 地址, 审核状态, 分类)
      VALUES (member, COALESCE(title, ''), COALESCE(description, ''), COALESCE(address, ''), '审核中', category);
    UPDATE 青砾登录验证 SET 正在审核的资源 = '1', 回执消息 = '你有一条投稿正在审核中，请耐心等待！' WHERE 账号 = member;
    SET outcome = 'submitted';
  END filing;
  COMMIT;
  SELECT outcome;
END //
DELIMITER ;

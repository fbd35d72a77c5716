SET NAMES utf8mb4;
-- The review of submissions, for the operators' console (qingli-admin review ...). Each change is one transaction
-- with its line in the audit.
--   call qingli_op_review_list(): the submissions awaiting review, oldest first
--   call qingli_op_review_show(id): ok (with the submission) | bad_id | no_submission
--   call qingli_op_review_approve(id, category): publishes the submission in its category (or in `category` when
--     that is not empty) with the submitter as publisher and today as 更新时间; the member's 投稿量 rises by one,
--     the pending mark stays only while another submission of the member waits, and the member gets a notice:
--     approved | bad_id | no_submission | already_approved | already_rejected | no_category | bad_category
--     | no_member (the submitter's account is gone: reject it instead)
--   call qingli_op_review_reject(id, reason): the member gets a notice with the reason:
--     rejected | bad_id | bad_reason | no_submission | already_approved | already_rejected
-- A submission's states: 审核中 (waiting), 已通过 (approved), 未通过 (rejected).

DROP PROCEDURE IF EXISTS qingli_op_review_list;
DROP PROCEDURE IF EXISTS qingli_op_review_show;
DROP PROCEDURE IF EXISTS qingli_op_review_approve;
DROP PROCEDURE IF EXISTS qingli_op_review_reject;
DROP PROCEDURE IF EXISTS qingli_op_review_close;

DELIMITER //
CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_op_review_list()
  READS SQL DATA SQL SECURITY DEFINER
  SELECT 编号 AS id, ID AS account, 分类 AS category, 标题 AS title, 地址 AS address,
         DATE_FORMAT(提交时间, '%Y-%m-%d %H:%i:%s') AS submitted
    FROM 投稿审核 WHERE 审核状态 = '审核中'
   ORDER BY 提交时间, 编号 //

CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_op_review_show(id_text varchar(32) CHARACTER SET latin1)
  READS SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE n bigint DEFAULT qingli_op_number(id_text);
  IF n IS NULL THEN
    SELECT 'bad_id' AS outcome;
  ELSEIF NOT EXISTS (SELECT 1 FROM 投稿审核 WHERE 编号 = n) THEN
    SELECT 'no_submission' AS outcome;
  ELSE
    SELECT 'ok' AS outcome, 编号 AS id, ID AS account, 分类 AS category, 标题 AS title, 说明 AS description,
           地址 AS address, 审核状态 AS state, DATE_FORMAT(提交时间, '%Y-%m-%d %H:%i:%s') AS submitted
      FROM 投稿审核 WHERE 编号 = n;
  END IF;
END //

-- Locks submission `n` and says whether it waits for review; the caller's transaction is open.
CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_op_review_close(
    n bigint, OUT outcome varchar(16), OUT member varchar(64) CHARACTER SET gbk COLLATE gbk_nopad_bin,
    OUT title varchar(255) CHARACTER SET gbk, OUT category varchar(16) CHARACTER SET gbk)
  READS SQL DATA
BEGIN
  DECLARE state varchar(16) CHARACTER SET gbk DEFAULT NULL;
  SET outcome = 'bad_id';
  IF n IS NOT NULL THEN
    SELECT ID, 标题, 分类, 审核状态 INTO member, title, category, state FROM 投稿审核 WHERE 编号 = n FOR UPDATE;
    SET outcome = CASE WHEN state IS NULL THEN 'no_submission' WHEN state = '已通过' THEN 'already_approved'
                       WHEN state = '审核中' THEN 'open' ELSE 'already_rejected' END;
  END IF;
END //

CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_op_review_approve(
    id_text varchar(32) CHARACTER SET latin1,
    chosen varchar(64) CHARACTER SET gbk)
  MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE outcome varchar(16);
  DECLARE n bigint DEFAULT qingli_op_number(id_text);
  DECLARE member varchar(64) CHARACTER SET gbk COLLATE gbk_nopad_bin;
  DECLARE title varchar(255) CHARACTER SET gbk;
  DECLARE category varchar(16) CHARACTER SET gbk;
  DECLARE description text CHARACTER SET gbk;
  DECLARE address varchar(1024) CHARACTER SET gbk;
  DECLARE today varchar(32) CHARACTER SET gbk DEFAULT DATE_FORMAT(CURDATE(), '%Y-%m-%d');
  DECLARE found varchar(64) CHARACTER SET gbk DEFAULT NULL;
  DECLARE resource bigint DEFAULT NULL;
  DECLARE notice varchar(255) CHARACTER SET gbk;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;

  START TRANSACTION;
  approve: BEGIN
    CALL qingli_op_review_close(n, outcome, member, title, category);
    IF outcome <> 'open' THEN
      LEAVE approve;
    END IF;
    IF COALESCE(chosen, '') <> '' THEN
      IF chosen NOT IN ('编程源码', '软件辅助', '活动线报') THEN
        SET outcome = 'bad_category';
        LEAVE approve;
      END IF;
      SET category = chosen;
    END IF;
    IF category NOT IN ('编程源码', '软件辅助', '活动线报') THEN
      SET outcome = IF(category = '', 'no_category', 'bad_category');
      LEAVE approve;
    END IF;
    SELECT 账号 INTO found FROM 青砾登录验证 WHERE 账号 = member FOR UPDATE;
    IF found IS NULL THEN
      SET outcome = 'no_member';
      LEAVE approve;
    END IF;
    SELECT 说明, 地址 INTO description, address FROM 投稿审核 WHERE 编号 = n;
    CASE category
      WHEN '编程源码' THEN
        INSERT INTO 编程源码 (ID, 标题, 更新时间, 说明, 地址) VALUES (member, title, today, description, address);
      WHEN '软件辅助' THEN
        INSERT INTO 软件辅助 (ID, 标题, 更新时间, 说明, 地址) VALUES (member, title, today, description, address);
      ELSE
        INSERT INTO 活动线报 (ID, 标题, 更新时间, 说明, 地址) VALUES (member, title, today, description, address);
    END CASE;
    SET resource = LAST_INSERT_ID();
    UPDATE 投稿审核 SET 审核状态 = '已通过', 分类 = category WHERE 编号 = n;
    SET notice = CONCAT('您投稿的《', qingli_op_short_title(title), '》已通过审核，已发布到', category);
    UPDATE 青砾登录验证
       SET 投稿量 = 投稿量 + 1, 回执消息 = notice,
           正在审核的资源 = IF(EXISTS (SELECT 1 FROM 投稿审核 WHERE ID = member AND 审核状态 = '审核中'), '1', '0')
     WHERE 账号 = member;
    INSERT INTO 审核回执 (ID, 回执消息) VALUES (member, notice);
    CALL qingli_op_note('review approve', n, '', CONCAT(category, ' #', resource, ' ', title));
    SET outcome = 'approved';
  END approve;
  COMMIT;
  SELECT outcome, n AS id, member AS account, category, resource;
END //

CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_op_review_reject(
    id_text varchar(32) CHARACTER SET latin1,
    reason text CHARACTER SET gbk)
  MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE outcome varchar(16);
  DECLARE n bigint DEFAULT qingli_op_number(id_text);
  DECLARE member varchar(64) CHARACTER SET gbk COLLATE gbk_nopad_bin;
  DECLARE title varchar(255) CHARACTER SET gbk;
  DECLARE category varchar(16) CHARACTER SET gbk;
  DECLARE notice varchar(255) CHARACTER SET gbk;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;

  START TRANSACTION;
  reject: BEGIN
    IF n IS NOT NULL AND NOT qingli_op_reason_ok(reason) THEN
      SET outcome = 'bad_reason';
      LEAVE reject;
    END IF;
    CALL qingli_op_review_close(n, outcome, member, title, category);
    IF outcome <> 'open' THEN
      LEAVE reject;
    END IF;
    UPDATE 投稿审核 SET 审核状态 = '未通过' WHERE 编号 = n;
    SET notice = CONCAT('您投稿的《', qingli_op_short_title(title), '》未通过审核，原因：', reason);
    UPDATE 青砾登录验证
       SET 回执消息 = notice,
           正在审核的资源 = IF(EXISTS (SELECT 1 FROM 投稿审核 WHERE ID = member AND 审核状态 = '审核中'), '1', '0')
     WHERE 账号 = member;
    INSERT INTO 审核回执 (ID, 回执消息) VALUES (member, notice);
    CALL qingli_op_note('review reject', n, reason, title);
    SET outcome = 'rejected';
  END reject;
  COMMIT;
  SELECT outcome, n AS id, member AS account;
END //
DELIMITER ;

SET NAMES utf8mb4;
-- The members, for the operators' console (qingli-admin member ...). Each change is one transaction with its line in
-- the audit.
--   call qingli_op_member_show(account): ok (with the member's row, never the password, and how many of the
--     member's submissions wait) | no_member
--   call qingli_op_member_ban(account, reason), qingli_op_member_unban(account, reason): 帐号状态 becomes 封禁 or
--     正常; every routine of a member refuses a banned one from the next call on, a session already open included:
--     done | bad_reason | no_member | already (the member already is in that state)
--   call qingli_op_member_coins(account, change, reason): adds `change` ("+5", "-3") to the member's balance and
--     tells the member, never below 0 nor above the column:
--     done (with the balance before and after) | bad_change | bad_reason | no_member | negative | too_rich

DROP PROCEDURE IF EXISTS qingli_op_member_show;
DROP PROCEDURE IF EXISTS qingli_op_member_state;
DROP PROCEDURE IF EXISTS qingli_op_member_ban;
DROP PROCEDURE IF EXISTS qingli_op_member_unban;
DROP PROCEDURE IF EXISTS qingli_op_member_coins;

DELIMITER //
CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_op_member_show(account varchar(64) CHARACTER SET gbk)
  READS SQL DATA SQL SECURITY DEFINER
BEGIN
  IF NOT EXISTS (SELECT 1 FROM 青砾登录验证 WHERE 账号 = account) THEN
    SELECT 'no_member' AS outcome;
  ELSE
    SELECT 'ok' AS outcome, 账号 AS account, 青砾币 AS coins, 投稿量 AS submissions, 帐号状态 AS state,
           回执消息 AS notice, 正在审核的资源 AS pending_mark,
           (SELECT COUNT(*) FROM 投稿审核 s WHERE s.ID = m.账号 AND s.审核状态 = '审核中') AS waiting
      FROM 青砾登录验证 m WHERE 账号 = account;
  END IF;
END //

-- Sets the member's state (封禁 or 正常) for the action `action`, with its audit line.
CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_op_member_state(
    account varchar(64) CHARACTER SET gbk, wanted varchar(16) CHARACTER SET gbk, reason text CHARACTER SET gbk,
    action varchar(32) CHARACTER SET gbk)
  MODIFIES SQL DATA
BEGIN
  DECLARE outcome varchar(16) DEFAULT 'bad_reason';
  DECLARE state varchar(16) CHARACTER SET gbk DEFAULT NULL;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;
  START TRANSACTION;
  change_state: BEGIN
    IF NOT qingli_op_reason_ok(reason) THEN
      LEAVE change_state;
    END IF;
    SELECT 帐号状态 INTO state FROM 青砾登录验证 WHERE 账号 = account FOR UPDATE;
    SET outcome = CASE WHEN state IS NULL THEN 'no_member' WHEN (state = '封禁') = (wanted = '封禁') THEN 'already'
                       ELSE 'done' END;
    IF outcome = 'done' THEN
      UPDATE 青砾登录验证 SET 帐号状态 = wanted WHERE 账号 = account;
      CALL qingli_op_note(action, account, reason, CONCAT(state, ' -> ', wanted));
    END IF;
  END change_state;
  COMMIT;
  SELECT outcome, account, IF(outcome = 'done', wanted, COALESCE(state, '')) AS state;
END //

CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_op_member_ban(
    account varchar(64) CHARACTER SET gbk, reason text CHARACTER SET gbk)
  MODIFIES SQL DATA SQL SECURITY DEFINER
  CALL qingli_op_member_state(account, '封禁', reason, 'member ban') //

CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_op_member_unban(
    account varchar(64) CHARACTER SET gbk, reason text CHARACTER SET gbk)
  MODIFIES SQL DATA SQL SECURITY DEFINER
  CALL qingli_op_member_state(account, '正常', reason, 'member unban') //

CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_op_member_coins(
    account varchar(64) CHARACTER SET gbk,
    change_text varchar(16) CHARACTER SET gbk,
    reason text CHARACTER SET gbk)
  MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE outcome varchar(16) DEFAULT 'bad_change';
  DECLARE change_by bigint DEFAULT NULL;
  DECLARE before_change bigint DEFAULT NULL;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;
  START TRANSACTION;
  adjust: BEGIN
    IF change_text IS NULL OR CAST(change_text AS binary) NOT REGEXP '^[-+][1-9][0-9]{0,9}$'
       OR CAST(SUBSTRING(change_text, 2) AS decimal(11)) > 2147483647 THEN
      LEAVE adjust;
    END IF;
    SET change_by = CAST(change_text AS decimal(11));
    IF NOT qingli_op_reason_ok(reason) THEN
      SET outcome = 'bad_reason';
      LEAVE adjust;
    END IF;
    SELECT 青砾币 INTO before_change FROM 青砾登录验证 WHERE 账号 = account FOR UPDATE;
    SET outcome = CASE WHEN before_change IS NULL THEN 'no_member' WHEN before_change + change_by < 0 THEN 'negative'
                       WHEN before_change + change_by > 2147483647 THEN 'too_rich' ELSE 'done' END;
    IF outcome = 'done' THEN
      UPDATE 青砾登录验证
         SET 青砾币 = before_change + change_by,
             回执消息 = CONCAT('管理员调整了您的青砾币：', change_text, '，原因：', reason)
       WHERE 账号 = account;
      CALL qingli_op_note('member coins', account, reason,
                          CONCAT(change_text, ': ', before_change, ' -> ', before_change + change_by));
    END IF;
  END adjust;
  COMMIT;
  SELECT outcome, account, before_change AS coins_before,
         IF(outcome = 'done', before_change + change_by, before_change) AS coins;
END //
DELIMITER ;

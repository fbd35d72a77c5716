SET NAMES utf8mb4;
-- What the operators' routines (operator-*.sql) add to a sealed community: the audit of every operator action, the
-- time each submission came in, the shared pieces of those routines, and the role their accounts hold. Each
-- statement leaves what is already there as it is, so the file can be run again at any time.

-- Every action an operator took, written in the same transaction as the action. Only the operators' routines (as
-- qingli_rules) write it, and only qingli_op_audit reads it; no account the client uses can do either.
CREATE TABLE IF NOT EXISTS 青砾操作审计 (
  编号   bigint unsigned NOT NULL AUTO_INCREMENT,
  操作员 varchar(160)    NOT NULL,             -- the operator's database account as the server saw it: USER()
  时间   datetime        NOT NULL,
  操作   varchar(32)     NOT NULL,             -- 'review approve', 'member coins', 'announce' ...
  对象   varchar(64)     COLLATE gbk_nopad_bin NOT NULL DEFAULT '',  -- a submission's number or a member's account
  理由   varchar(255)    NOT NULL DEFAULT '',
  详情   TEXT            NOT NULL DEFAULT '',  -- what changed: the resource made, a balance before and after ...
  PRIMARY KEY (编号),
  KEY idx_time (时间)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- When a submission came in, so that the reviewers take the oldest first. Rows filed before the column existed get
-- the time it was added.
ALTER TABLE 投稿审核 ADD COLUMN IF NOT EXISTS 提交时间 datetime NOT NULL DEFAULT CURRENT_TIMESTAMP;

DROP FUNCTION IF EXISTS qingli_op_reason_ok;
DROP FUNCTION IF EXISTS qingli_op_short_title;
DROP FUNCTION IF EXISTS qingli_op_number;
DROP PROCEDURE IF EXISTS qingli_op_note;

DELIMITER //
-- A reason an operator gives: some text, at most 200 characters (it goes into a member's notice of 255), one line.
CREATE DEFINER = 'qingli_rules'@'localhost' FUNCTION qingli_op_reason_ok(reason text CHARACTER SET gbk)
  RETURNS boolean DETERMINISTIC NO SQL
  RETURN reason IS NOT NULL AND TRIM(reason) <> '' AND CHAR_LENGTH(reason) <= 200
         AND reason NOT REGEXP '[[:cntrl:]]' //

-- A title as a notice quotes it: at most 30 characters.
CREATE DEFINER = 'qingli_rules'@'localhost' FUNCTION qingli_op_short_title(title varchar(255) CHARACTER SET gbk)
  RETURNS varchar(31) CHARACTER SET gbk DETERMINISTIC NO SQL
  RETURN IF(CHAR_LENGTH(title) > 30, CONCAT(LEFT(title, 29), '…'), title) //

-- A submission's number as typed: a whole number above 0 without a leading 0; NULL for anything else.
CREATE DEFINER = 'qingli_rules'@'localhost' FUNCTION qingli_op_number(text varchar(32) CHARACTER SET latin1)
  RETURNS bigint DETERMINISTIC NO SQL
  RETURN IF(CAST(text AS binary) REGEXP '^[1-9][0-9]{0,9}$', CAST(text AS decimal(10)), NULL) //

-- One line of the audit, in the caller's transaction.
CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_op_note(
    action varchar(32) CHARACTER SET gbk,
    target varchar(64) CHARACTER SET gbk,
    reason varchar(255) CHARACTER SET gbk,
    detail text CHARACTER SET gbk)
  MODIFIES SQL DATA
  INSERT INTO 青砾操作审计 (操作员, 时间, 操作, 对象, 理由, 详情)
    VALUES (LEFT(USER(), 160), NOW(), action, COALESCE(target, ''), COALESCE(reason, ''), COALESCE(detail, '')) //
DELIMITER ;

SET NAMES utf8mb4;
-- call qingli_transfer(recipient, amount, request): moves `amount` coins from the session's member to `recipient`, and one
-- more as the fee, under the locks of both balances (taken in the order of the account names' bytes, as every
-- movement takes them), and writes both notices:
--   done | bad_amount | insufficient | to_self | no_recipient | too_rich (the recipient's balance would overflow)
--   | no_session | banned
-- The amount is the text the member typed: a whole number above 0, without a leading 0, at most 2147483647.
-- `request` (32 hex digits) names this movement: the same request again answers done without moving anything
-- (bad_request: no such text).

DROP PROCEDURE IF EXISTS qingli_transfer;

DELIMITER //
CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_transfer(
    recipient varchar(64) CHARACTER SET gbk,
    amount_text varchar(16) CHARACTER SET latin1,
    request varchar(32) CHARACTER SET latin1)
  MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE outcome varchar(16) DEFAULT 'no_session';
  DECLARE member varchar(64) CHARACTER SET gbk COLLATE gbk_nopad_bin DEFAULT NULL;
  DECLARE amount bigint;
  DECLARE own, theirs bigint DEFAULT NULL;
  DECLARE state varchar(16) CHARACTER SET gbk;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;

  START TRANSACTION;
  move: BEGIN
    SET member = qingli_session_member();
    IF member IS NULL THEN
      LEAVE move;
    END IF;
    IF amount_text IS NULL OR CAST(amount_text AS binary) NOT REGEXP '^[1-9][0-9]{0,9}$'
       OR CAST(amount_text AS decimal(11)) > 2147483647 THEN
      SET outcome = 'bad_amount';
      LEAVE move;
    END IF;
    SET amount = CAST(amount_text AS decimal(11));
    IF request IS NULL OR CAST(request AS binary) NOT REGEXP '^[0-9A-Fa-f]{32}$' THEN
      SET outcome = 'bad_request';
      LEAVE move;
    END IF;
    IF EXISTS (SELECT 1 FROM 青砾请求 WHERE 请求 = UNHEX(request) AND 账号 = member) THEN
      SET outcome = 'done';
      LEAVE move;
    END IF;
    CALL qingli_lock_balances(member, recipient, own, state, theirs);
    SET outcome = CASE
      WHEN own IS NULL THEN 'no_session'
      WHEN state = '封禁' THEN 'banned'
      WHEN amount >= own THEN 'insufficient'
      WHEN CAST(member AS binary) = CAST(recipient AS binary) THEN 'to_self'
      WHEN theirs IS NULL THEN 'no_recipient'
      WHEN theirs + amount > 2147483647 THEN 'too_rich'
      ELSE 'done' END;
    IF outcome = 'done' THEN
      UPDATE 青砾登录验证 SET 青砾币 = own - amount - 1,
                              回执消息 = CONCAT('您刚刚向用户： ', recipient, ' 汇款 ', amount, ' 个青砾币')
       WHERE 账号 = member;
      UPDATE 青砾登录验证 SET 青砾币 = theirs + amount, 回执消息 = CONCAT('用户：', member, '向您汇款', amount, '青砾币')
       WHERE 账号 = recipient;
      INSERT INTO 青砾请求 (请求, 账号, 结果, 时间) VALUES (UNHEX(request), member, outcome, NOW());
    END IF;
  END move;
  COMMIT;
  SELECT outcome;
END //
DELIMITER ;

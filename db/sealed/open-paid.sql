SET NAMES utf8mb4;
-- call qingli_open_paid(publisher, request): after the client opened a resource of `publisher`, one coin moves from the
-- session's member to the publisher under the locks of both balances, with the member's notice:
--   charged | insufficient | own (the member's own resource: free) | no_resource (the publisher has none listed)
--   | publisher_gone | too_rich | no_session | banned | bad_request
-- `request` (32 hex digits) names this charge: the same request again answers charged without moving anything.

DROP PROCEDURE IF EXISTS qingli_open_paid;

DELIMITER //
CREATE DEFINER = 'qingli_rules'@'localhost' PROCEDURE qingli_open_paid(
    publisher varchar(64) CHARACTER SET gbk,
    request varchar(32) CHARACTER SET latin1)
  MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE outcome varchar(16) DEFAULT 'no_session';
  DECLARE member varchar(64) CHARACTER SET gbk COLLATE gbk_nopad_bin DEFAULT NULL;
  DECLARE own, theirs bigint DEFAULT NULL;
  DECLARE state varchar(16) CHARACTER SET gbk;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN ROLLBACK; RESIGNAL; END;

  START TRANSACTION;
  charge: BEGIN
    SET member = qingli_session_member();
    IF member IS NULL THEN
      LEAVE charge;
    END IF;
    IF CAST(member AS binary) = CAST(publisher AS binary) THEN
      SET outcome = 'own';
      LEAVE charge;
    END IF;
    IF request IS NULL OR CAST(request AS binary) NOT REGEXP '^[0-9A-Fa-f]{32}$' THEN
      SET outcome = 'bad_request';
      LEAVE charge;
    END IF;
    IF EXISTS (SELECT 1 FROM 青砾请求 WHERE 请求 = UNHEX(request) AND 账号 = member) THEN
      SET outcome = 'charged';
      LEAVE charge;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM 编程源码 WHERE ID = publisher) AND NOT EXISTS (SELECT 1 FROM 软件辅助 WHERE ID = publisher)
       AND NOT EXISTS (SELECT 1 FROM 活动线报 WHERE ID = publisher) THEN
      SET outcome = 'no_resource';
      LEAVE charge;
    END IF;
    CALL qingli_lock_balances(member, publisher, own, state, theirs);
    SET outcome = CASE
      WHEN own IS NULL THEN 'no_session'
      WHEN state = '封禁' THEN 'banned'
      WHEN own < 1 THEN 'insufficient'
      WHEN theirs IS NULL THEN 'publisher_gone'
      WHEN theirs >= 2147483647 THEN 'too_rich'
      ELSE 'charged' END;
    IF outcome = 'charged' THEN
      UPDATE 青砾登录验证 SET 青砾币 = own - 1,
                              回执消息 = CONCAT('您刚刚打开了： ', publisher, ' 上传的资源已从账户扣除1个青砾币')
       WHERE 账号 = member;
      UPDATE 青砾登录验证 SET 青砾币 = theirs + 1 WHERE 账号 = publisher;
      INSERT INTO 青砾请求 (请求, 账号, 结果, 时间) VALUES (UNHEX(request), member, outcome, NOW());
    END IF;
  END charge;
  COMMIT;
  SELECT outcome;
END //
DELIMITER ;

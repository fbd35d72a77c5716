SET NAMES utf8mb4;
-- The operators: each has a database account of his own (scripts/db-server operator NAME makes one on the private
-- server) whose default role qingli_operators may call the operators' routines and nothing else: no table, no
-- routine of the members. What an operator does is audited under that account's name. The server's administrator
-- reaches the same routines through the server's socket. Run after the routines exist.

CREATE ROLE IF NOT EXISTS qingli_operators;
REVOKE ALL PRIVILEGES, GRANT OPTION FROM qingli_operators;

DELIMITER //
BEGIN NOT ATOMIC
  DECLARE db varchar(200) DEFAULT CONCAT('`', REPLACE(DATABASE(), '`', '``'), '`');
  FOR r IN (SELECT name FROM (SELECT 'qingli_op_review_list' AS name UNION ALL SELECT 'qingli_op_review_show'
                               UNION ALL SELECT 'qingli_op_review_approve' UNION ALL SELECT 'qingli_op_review_reject'
                               UNION ALL SELECT 'qingli_op_member_show' UNION ALL SELECT 'qingli_op_member_ban'
                               UNION ALL SELECT 'qingli_op_member_unban' UNION ALL SELECT 'qingli_op_member_coins'
                               UNION ALL SELECT 'qingli_op_announce' UNION ALL SELECT 'qingli_op_publish_version'
                               UNION ALL SELECT 'qingli_op_stats' UNION ALL SELECT 'qingli_op_visits'
                               UNION ALL SELECT 'qingli_op_audit') n) DO
    EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE ', db, '.', r.name, ' TO qingli_operators');
  END FOR;
END //
DELIMITER ;

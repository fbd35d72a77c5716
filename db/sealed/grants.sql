SET NAMES utf8mb4;
-- What the client's account (the anonymous account ''@'%', see accounts.sql) may do: read the public tables and call
-- the public routines. Run after the routines exist.

DELIMITER //
BEGIN NOT ATOMIC
  DECLARE db varchar(200) DEFAULT CONCAT('`', REPLACE(DATABASE(), '`', '``'), '`');
  REVOKE ALL PRIVILEGES, GRANT OPTION FROM ''@'%';
  -- Before a login: the settings row, the three lists, the statistics site's record and switch.
  FOR t IN (SELECT name FROM (SELECT '青砾盒子设置' AS name UNION ALL SELECT '编程源码' UNION ALL SELECT '软件辅助'
                               UNION ALL SELECT '活动线报' UNION ALL SELECT '柯澜账号数据' UNION ALL SELECT '统计状态') n) DO
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT ON ', db, '.`', t.name, '` TO ''''@''%''');
  END FOR;
  -- The public routines; the functions and procedures they share are not among them.
  FOR r IN (SELECT name FROM (SELECT 'qingli_profile' AS name UNION ALL SELECT 'qingli_register'
                               UNION ALL SELECT 'qingli_login_begin' UNION ALL SELECT 'qingli_login'
                               UNION ALL SELECT 'qingli_member' UNION ALL SELECT 'qingli_transfer'
                               UNION ALL SELECT 'qingli_open_paid' UNION ALL SELECT 'qingli_submit'
                               UNION ALL SELECT 'qingli_page_view' UNION ALL SELECT 'qingli_log_address') n) DO
    EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON PROCEDURE ', db, '.', r.name, ' TO ''''@''%''');
  END FOR;
END //
DELIMITER ;

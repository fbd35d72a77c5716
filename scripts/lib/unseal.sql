-- Takes a sealed community's routines, events, tables and accounts away again: for the project's own test servers,
-- which are started unsealed (scripts/db-server start --compatible, scripts/db-cluster) in a folder that may have
-- been sealed before. The passwords stay hashed; the demo data loaded afterwards brings plain ones back.
DELIMITER //
BEGIN NOT ATOMIC
  FOR r IN (SELECT ROUTINE_TYPE AS kind, ROUTINE_NAME AS name FROM information_schema.ROUTINES
             WHERE ROUTINE_SCHEMA = DATABASE() AND ROUTINE_NAME LIKE 'qingli\_%') DO
    EXECUTE IMMEDIATE CONCAT('DROP ', r.kind, ' ', r.name);
  END FOR;
END //
DELIMITER ;
DROP EVENT IF EXISTS qingli_watchdog;
DROP EVENT IF EXISTS qingli_forget;
DROP TABLE IF EXISTS 青砾会话, 青砾登录失败, 青砾访问记录, 青砾请求, 青砾操作审计;
DROP USER IF EXISTS ''@'%';
DROP USER IF EXISTS 'qingli_rules'@'localhost';
DROP ROLE IF EXISTS qingli_operators;

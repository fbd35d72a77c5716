SET NAMES utf8mb4;
-- The server's watch over the client's connections, which come over TCP (the administrator uses the socket). The
-- account's own statement time limit can be lifted by a session (SET max_statement_time), so the server ends
-- what runs too long itself, every second:
--   a statement running for 5 seconds or more is ended (KILL QUERY);
--   a connection that keeps a transaction open, idle for 2 seconds or for 10 seconds in all, is closed, so that its
--   locks go with it. The routines' own transactions end within the call; only a session's own keeps one open.
-- Every hour it forgets expired sessions and the limits' records once they no longer count.
-- The events need the event scheduler: event_scheduler=ON in the server's configuration.

DROP EVENT IF EXISTS qingli_watchdog;
DROP EVENT IF EXISTS qingli_forget;

DELIMITER //
CREATE EVENT qingli_watchdog ON SCHEDULE EVERY 1 SECOND DO
BEGIN
  DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;  -- a thread that ended on its own meanwhile
  FOR t IN (SELECT ID FROM information_schema.PROCESSLIST
             WHERE COMMAND = 'Query' AND TIME >= 5 AND HOST NOT IN ('', 'localhost') AND ID <> CONNECTION_ID()) DO
    EXECUTE IMMEDIATE CONCAT('KILL QUERY ', t.ID);
  END FOR;
  FOR t IN (SELECT p.ID FROM information_schema.INNODB_TRX x
              JOIN information_schema.PROCESSLIST p ON p.ID = x.trx_mysql_thread_id
             WHERE p.HOST NOT IN ('', 'localhost') AND p.ID <> CONNECTION_ID()
               AND ((p.COMMAND = 'Sleep' AND p.TIME >= 2) OR x.trx_started <= NOW() - INTERVAL 10 SECOND)) DO
    EXECUTE IMMEDIATE CONCAT('KILL CONNECTION ', t.ID);
  END FOR;
END //

CREATE EVENT qingli_forget ON SCHEDULE EVERY 1 HOUR DO
BEGIN
  DELETE FROM 青砾会话 WHERE 到期 < NOW();
  DELETE FROM 青砾登录失败 WHERE 时间 < NOW() - INTERVAL 1 DAY;
  DELETE FROM 青砾访问记录 WHERE 时间 < NOW() - INTERVAL 2 DAY;
  DELETE FROM 青砾请求 WHERE 时间 < NOW() - INTERVAL 1 DAY;
END //
DELIMITER ;

SET NAMES utf8mb4;
-- The accounts of a sealed community; what the client's account may do is in grants.sql.
--
-- qingli_rules@localhost owns the routines (they run with its privileges) and can never log in. It reads and
-- writes the community's tables; nothing else.
--
-- The client's account becomes the anonymous account ''@'%' with the same password: every copy of the client logs
-- in with it, under the name the client was built with. The server refuses an anonymous account any change of
-- its own settings, so no member can change the shared password (SET PASSWORD) and lock every other client out.
-- The named accounts @client_account@... are dropped, or they would be chosen before it. It has
-- @client_connections simultaneous connections and statements of at most 5 seconds (the watchdog ends longer ones
-- even where a session lifted the limit).

SET @client_account = COALESCE(@client_account, 'qingli');
SET @client_connections = COALESCE(@client_connections, 100);

DELIMITER //
BEGIN NOT ATOMIC
  DECLARE db varchar(200) DEFAULT CONCAT('`', REPLACE(DATABASE(), '`', '``'), '`');
  DECLARE plugin, auth text DEFAULT NULL;
  IF DATABASE() IS NULL THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'run this in the community''s database';
  END IF;
  IF @client_connections NOT REGEXP '^[1-9][0-9]{0,5}$' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = '@client_connections must be a whole number above 0';
  END IF;

  CREATE USER IF NOT EXISTS 'qingli_rules'@'localhost' ACCOUNT LOCK;
  ALTER USER 'qingli_rules'@'localhost' ACCOUNT LOCK;
  REVOKE ALL PRIVILEGES, GRANT OPTION FROM 'qingli_rules'@'localhost';
  EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT, UPDATE, DELETE, EXECUTE ON ', db, '.* TO ''qingli_rules''@''localhost''');

  -- The public account takes the password of the client's named account, the first time; after that it keeps
  -- its own.
  SELECT JSON_VALUE(Priv, '$.plugin'), JSON_VALUE(Priv, '$.authentication_string') INTO plugin, auth
    FROM mysql.global_priv WHERE User = @client_account AND Host <> 'localhost'
   ORDER BY Host = '%' DESC LIMIT 1;
  IF auth IS NOT NULL AND auth <> '' THEN
    EXECUTE IMMEDIATE CONCAT('CREATE OR REPLACE USER ''''@''%'' IDENTIFIED VIA ', plugin, ' USING ', QUOTE(auth));
  ELSEIF NOT EXISTS (SELECT 1 FROM mysql.user WHERE User = '' AND Host = '%') THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no account named @client_account with a password over TCP; create it first';
  END IF;
  FOR entry IN (SELECT CONCAT(QUOTE(User), '@', QUOTE(Host)) AS name
                  FROM mysql.user WHERE User = @client_account AND User <> '' AND is_role = 'N') DO
    EXECUTE IMMEDIATE CONCAT('DROP USER ', entry.name);
  END FOR;
  EXECUTE IMMEDIATE CONCAT('ALTER USER ''''@''%'' WITH MAX_USER_CONNECTIONS ', @client_connections,
                           ' MAX_STATEMENT_TIME 5');
END //
DELIMITER ;

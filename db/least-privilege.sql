SET NAMES utf8mb4;
-- The privileges of the client's database account: exactly what the client's statements need, and a cap on its
-- simultaneous connections. Every copy of the client carries this account and its password, so every member holds
-- them; whoever reads them out of the program can do what this file grants, and nothing more: no DELETE, DROP,
-- ALTER, CREATE, GRANT, FILE or PROCESS anywhere, no reading of the member-only tables the client never reads.
--
-- Run it as the server's administrator, in the community's database, after db/schema.sql (MariaDB 10.3 or later):
--   mariadb --default-character-set=utf8mb4 community_db < db/least-privilege.sql
-- It works on every host entry of the account named in @client_account (default 'qingli'; the account must exist),
-- and caps each at @client_connections simultaneous connections (default 100), for example:
--   mariadb --default-character-set=utf8mb4 --init-command="SET @client_account='community', @client_connections=60" \
--     community_db < db/least-privilege.sql
-- It can be run again at any time (after a change of this file or of the schema); each run takes every earlier
-- privilege away from the account first, the ALL PRIVILEGES of an older set-up included. Keep the cap below the
-- server's max_connections, so that the administrator and the server's other accounts always find a connection.
--
-- The privileges belong to the role qingli_client, the account's default role: the grants below are the whole list.
-- When the client gains a statement, its privilege goes here, in the same change.

SET @client_account = COALESCE(@client_account, 'qingli');
SET @client_connections = COALESCE(@client_connections, 100);

CREATE ROLE IF NOT EXISTS qingli_client;
REVOKE ALL PRIVILEGES, GRANT OPTION FROM qingli_client;

-- The settings row at start: select * from 青砾盒子设置 where 语句='0'.
GRANT SELECT ON 青砾盒子设置 TO qingli_client;

-- Members: the login's, the personal page's and the coin movements' select * ... where 账号=... (with FOR UPDATE
-- inside a movement); the registration's insert; the movements' and the submission's updates of the balance, the
-- notice and the pending-submission mark. 密码, 账号, 投稿量 and 帐号状态 are never updated.
GRANT SELECT,
      INSERT (账号, 密码, 青砾币, 投稿量, 帐号状态, 回执消息),
      UPDATE (青砾币, 回执消息, 正在审核的资源)
  ON 青砾登录验证 TO qingli_client;

-- The three categories, listed whole.
GRANT SELECT ON 编程源码 TO qingli_client;
GRANT SELECT ON 软件辅助 TO qingli_client;
GRANT SELECT ON 活动线报 TO qingli_client;

-- Submissions and review notices are only inserted; the client reads neither.
GRANT INSERT (ID, 标题, 说明, 地址, 审核状态, 分类) ON 投稿审核 TO qingli_client;
GRANT INSERT (ID, 回执消息) ON 审核回执 TO qingli_client;

-- Usage statistics: the site's record and switch are read, the page-view count is updated (the client's statement
-- sets SID to the value it selects the row by, so SID needs UPDATE too), and a new address is logged. The address
-- log itself is never read.
GRANT SELECT, UPDATE (SID, PV) ON 柯澜账号数据 TO qingli_client;
GRANT SELECT ON 统计状态 TO qingli_client;
GRANT INSERT (SID, IP, 日期) ON 柯澜IP数据库 TO qingli_client;

-- The account, at every host it has: nothing of its own, the role, the cap.
DELIMITER //
BEGIN NOT ATOMIC
  IF @client_connections NOT REGEXP '^[1-9][0-9]{0,5}$' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = '@client_connections must be a whole number above 0';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM mysql.user WHERE User = @client_account AND is_role = 'N') THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no account named @client_account; create it first (CREATE USER)';
  END IF;
  FOR entry IN (SELECT CONCAT(QUOTE(User), '@', QUOTE(Host)) AS name
                  FROM mysql.user WHERE User = @client_account AND is_role = 'N') DO
    EXECUTE IMMEDIATE CONCAT('REVOKE ALL PRIVILEGES, GRANT OPTION FROM ', entry.name);
    EXECUTE IMMEDIATE CONCAT('GRANT qingli_client TO ', entry.name);
    EXECUTE IMMEDIATE CONCAT('SET DEFAULT ROLE qingli_client FOR ', entry.name);
    EXECUTE IMMEDIATE CONCAT('ALTER USER ', entry.name, ' WITH MAX_USER_CONNECTIONS ', @client_connections);
  END FOR;
END //
DELIMITER ;

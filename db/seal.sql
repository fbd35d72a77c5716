SET NAMES utf8mb4;
-- Seals a community: the server keeps its rules from now on. Every member operation becomes a stored routine
-- (db/sealed/, one file each) that takes the member from the session a login opened, checks and moves coins under
-- the balances' locks and writes the notices; passwords are kept as salted, slow hashes nobody the client logs in
-- as can read; the client's account may read the public tables and call the routines, nothing more. Clients
-- find the routines when they connect and use them; older clients no longer work against a sealed server (raise
-- the published version, so that they ask for the update). The operators get routines of their own
-- (db/sealed/operator-*.sql: review, members, the settings, figures), each action written to an audit no client
-- account can read, and the role qingli_operators for their accounts.
--
-- Run it as the server's administrator, in the community's database, from the folder that holds db/ (the
-- community's tables from db/schema.sql must exist; MariaDB 10.11 or later):
--   mariadb --default-character-set=utf8mb4 community_db < db/seal.sql
-- with @client_account and @client_connections as for db/least-privilege.sql when they differ from 'qingli' and 100.
-- Turn the event scheduler on in the server's configuration (event_scheduler=ON): the watchdog runs on it.
--
-- It can be run again at any time: the tables, accounts and routines are brought to this file's state, and every
-- password still stored in plain text (a member added by hand since) is hashed; hashes are left as they are. Every
-- member logs in with the same password afterwards.

source db/sealed/tables.sql
source db/sealed/accounts.sql
source db/sealed/functions.sql
source db/sealed/login-begin.sql
source db/sealed/login.sql
source db/sealed/register.sql
source db/sealed/member.sql
source db/sealed/transfer.sql
source db/sealed/open-paid.sql
source db/sealed/submit.sql
source db/sealed/page-view.sql
source db/sealed/log-address.sql
source db/sealed/profile.sql
source db/sealed/watchdog.sql
source db/sealed/operator-tables.sql
source db/sealed/operator-review.sql
source db/sealed/operator-members.sql
source db/sealed/operator-community.sql
source db/sealed/operator-grants.sql
source db/sealed/grants.sql

-- Passwords still in plain text, hashed in place (about 20 ms each).
DELIMITER //
BEGIN NOT ATOMIC
  FOR m IN (SELECT 账号 AS account FROM 青砾登录验证 WHERE NOT qingli_hashed(密码)) DO
    CALL qingli_hash_password(m.account);
  END FOR;
END //
DELIMITER ;
SET GLOBAL event_scheduler = ON;

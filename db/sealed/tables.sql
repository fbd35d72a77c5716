SET NAMES utf8mb4;
-- The tables a sealed community adds to db/schema.sql, and the password column widened for its hashes. Each
-- statement leaves what is already there as it is, so the file can be run again at any time.
-- No account the client uses can read or write these tables; only the routines (as qingli_rules) do.

-- 密码 holds "$q1$<rounds>$<salt>$<stored key>" (hex), 107 characters, or a password not yet hashed.
ALTER TABLE 青砾登录验证 MODIFY 密码 varchar(160) NOT NULL DEFAULT '';

-- Sessions a login opened: the SHA-256 of the token the connection holds in @qingli_session, never the token.
CREATE TABLE IF NOT EXISTS 青砾会话 (
  令牌 binary(32)  NOT NULL,
  账号 varchar(64) COLLATE gbk_nopad_bin NOT NULL,
  到期 datetime    NOT NULL,
  PRIMARY KEY (令牌),
  KEY idx_account (账号),
  KEY idx_expiry (到期)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Failed logins per account; the one that makes ten within ten minutes carries the lock (锁定 = 1).
CREATE TABLE IF NOT EXISTS 青砾登录失败 (
  编号 bigint unsigned NOT NULL AUTO_INCREMENT,
  账号 varchar(64)     COLLATE gbk_nopad_bin NOT NULL,
  时间 datetime        NOT NULL,
  锁定 tinyint         NOT NULL DEFAULT 0,
  PRIMARY KEY (编号),
  KEY idx_account_time (账号, 时间)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- The coin movements made, by the request id their client gave (16 random bytes, the same for each try of one
-- movement): a call that comes again (the client's retry after a conflict, or the cluster's own) answers what the
-- first one did instead of moving the coins twice. Kept for a day.
CREATE TABLE IF NOT EXISTS 青砾请求 (
  请求 binary(16)  NOT NULL,
  账号 varchar(64) COLLATE gbk_nopad_bin NOT NULL,
  结果 varchar(16) NOT NULL,
  时间 datetime    NOT NULL,
  PRIMARY KEY (请求, 账号),
  KEY idx_time (时间)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- What each client address did that is limited per address: 'register', 'page_view', 'log_address'.
CREATE TABLE IF NOT EXISTS 青砾访问记录 (
  编号 bigint unsigned NOT NULL AUTO_INCREMENT,
  地址 varchar(64)     NOT NULL,
  种类 varchar(16)     NOT NULL,
  时间 datetime        NOT NULL,
  PRIMARY KEY (编号),
  KEY idx_address_kind_time (地址, 种类, 时间)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

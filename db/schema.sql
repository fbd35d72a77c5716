SET NAMES utf8mb4;
-- The tables of the community's database (qingli_db), dropped and created afresh: settings, member accounts,
-- the three resource categories, submissions, review notices and the usage statistics.
-- This file is UTF-8; every table stores its texts as GBK, the client's encoding.
--
-- The client writes every value as a quoted literal ('41') and reads every value back as text, so the numeric
-- columns are plain INTs. Account names are compared byte for byte by the client, so the columns that hold an
-- account name use the binary, no-pad collation: 'abcdef', 'ABCDEF' and 'abcdef ' are three different accounts.

DROP TABLE IF EXISTS 青砾盒子设置;
DROP TABLE IF EXISTS 青砾登录验证;
DROP TABLE IF EXISTS 编程源码;
DROP TABLE IF EXISTS 软件辅助;
DROP TABLE IF EXISTS 活动线报;
DROP TABLE IF EXISTS 投稿审核;
DROP TABLE IF EXISTS 审核回执;
DROP TABLE IF EXISTS 柯澜账号数据;
DROP TABLE IF EXISTS 统计状态;
DROP TABLE IF EXISTS 柯澜IP数据库;

-- Settings: the client reads the row whose 语句 is '0'.
CREATE TABLE 青砾盒子设置 (
  语句     varchar(16)   NOT NULL,
  公告     varchar(512)  NOT NULL DEFAULT '',
  更新内容 TEXT          NOT NULL DEFAULT '',
  下载地址 varchar(1024) NOT NULL DEFAULT '',
  版本     varchar(32)   NOT NULL DEFAULT '',
  PRIMARY KEY (语句)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Member accounts. 账号 is the key, so two registrations racing for one name cannot both insert a row.
-- ID always equals 账号 (two of the client's updates select the member's row by ID); the client never writes it.
-- 密码 is the password as typed, or once the community is sealed its salted hash (db/sealed/tables.sql).
-- Note the two spellings: 帐号状态 begins with 帐, 账号 with 账.
CREATE TABLE 青砾登录验证 (
  账号           varchar(64)  COLLATE gbk_nopad_bin NOT NULL,
  密码           varchar(160) NOT NULL DEFAULT '',
  青砾币         INT          NOT NULL DEFAULT 0,
  投稿量         INT          NOT NULL DEFAULT 0,
  帐号状态       varchar(16)  NOT NULL DEFAULT '正常',
  回执消息       varchar(255) NOT NULL DEFAULT '',
  正在审核的资源 varchar(8)   NOT NULL DEFAULT '0',
  ID             varchar(64)  COLLATE gbk_nopad_bin GENERATED ALWAYS AS (账号) STORED,
  PRIMARY KEY (账号),
  KEY idx_id (ID)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- The three resource categories share one shape. ID is the publishing member's account; 'qingli' marks the
-- community's own resources. The client lists a category ordered by 更新时间, newest first, and shows it as stored:
-- it is text, the day of the last update as the maintainers write it, '2026-04-02', which the list's narrow column
-- shows whole and whose text order is its time order.
CREATE TABLE 编程源码 (
  编号     INT UNSIGNED  NOT NULL AUTO_INCREMENT,
  ID       varchar(64)   COLLATE gbk_nopad_bin NOT NULL DEFAULT '',
  标题     varchar(255)  NOT NULL DEFAULT '',
  更新时间 varchar(32)   NOT NULL,
  说明     TEXT          NOT NULL DEFAULT '',
  地址     varchar(1024) NOT NULL DEFAULT '',
  PRIMARY KEY (编号),
  KEY idx_id (ID),
  KEY idx_updated (更新时间)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

CREATE TABLE 软件辅助 (
  编号     INT UNSIGNED  NOT NULL AUTO_INCREMENT,
  ID       varchar(64)   COLLATE gbk_nopad_bin NOT NULL DEFAULT '',
  标题     varchar(255)  NOT NULL DEFAULT '',
  更新时间 varchar(32)   NOT NULL,
  说明     TEXT          NOT NULL DEFAULT '',
  地址     varchar(1024) NOT NULL DEFAULT '',
  PRIMARY KEY (编号),
  KEY idx_id (ID),
  KEY idx_updated (更新时间)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

CREATE TABLE 活动线报 (
  编号     INT UNSIGNED  NOT NULL AUTO_INCREMENT,
  ID       varchar(64)   COLLATE gbk_nopad_bin NOT NULL DEFAULT '',
  标题     varchar(255)  NOT NULL DEFAULT '',
  更新时间 varchar(32)   NOT NULL,
  说明     TEXT          NOT NULL DEFAULT '',
  地址     varchar(1024) NOT NULL DEFAULT '',
  PRIMARY KEY (编号),
  KEY idx_id (ID),
  KEY idx_updated (更新时间)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Submissions awaiting review; the maintainers move accepted ones into a category table.
-- 分类 holds the category table's name.
CREATE TABLE 投稿审核 (
  编号     INT UNSIGNED  NOT NULL AUTO_INCREMENT,
  ID       varchar(64)   COLLATE gbk_nopad_bin NOT NULL DEFAULT '',
  标题     varchar(255)  NOT NULL DEFAULT '',
  说明     TEXT          NOT NULL DEFAULT '',
  地址     varchar(1024) NOT NULL DEFAULT '',
  审核状态 varchar(16)   NOT NULL DEFAULT '审核中',
  分类     varchar(16)   NOT NULL DEFAULT '',
  PRIMARY KEY (编号),
  KEY idx_id (ID)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Review notices, one row per notice.
CREATE TABLE 审核回执 (
  编号     INT UNSIGNED  NOT NULL AUTO_INCREMENT,
  ID       varchar(64)   COLLATE gbk_nopad_bin NOT NULL DEFAULT '',
  回执消息 varchar(255)  NOT NULL DEFAULT '',
  PRIMARY KEY (编号),
  KEY idx_id (ID)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Statistics site record: page views and the last known address. SID is 'Kelan' and eight digits.
CREATE TABLE 柯澜账号数据 (
  SID char(13)    NOT NULL,
  PV  INT         NOT NULL DEFAULT 0,
  IP  varchar(64) NOT NULL DEFAULT '',
  PRIMARY KEY (SID)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Statistics switch: counting is on while 状态 is '正常'.
CREATE TABLE 统计状态 (
  SID  char(13)    NOT NULL,
  状态 varchar(16) NOT NULL DEFAULT '',
  PRIMARY KEY (SID)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Visitor address log. 日期 is month and day as '12月9'.
CREATE TABLE 柯澜IP数据库 (
  编号 INT UNSIGNED NOT NULL AUTO_INCREMENT,
  SID  char(13)     NOT NULL DEFAULT '',
  IP   varchar(64)  NOT NULL DEFAULT '',
  日期 varchar(16)  NOT NULL DEFAULT '',
  PRIMARY KEY (编号),
  KEY idx_sid (SID)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

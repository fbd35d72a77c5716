SET NAMES utf8mb4;
-- A small community for the demo and the tests, loaded after schema.sql into empty tables.
-- Members (account / password):
--   qingli   / qingli2026  the community's publisher, plenty of coins
--   xiaoming / xm202601    an ordinary member with some coins
--   林间小溪 / linjian66   a new member without coins (a Chinese account name, 8 bytes in GBK)
--   badguy88 / bad888888   banned
-- The statistics site is Kelan18120901: counting on, 41 page views, last address 1.2.3.4.

INSERT INTO 青砾盒子设置 (语句, 公告, 更新内容, 下载地址, 版本) VALUES
  ('0',
   '欢迎来到青砾资源社区！分享优质资源即可赚取青砾币，新人注册即送2个青砾币，祝大家玩得开心~',
   '青砾资源社区 1.5 更新内容：\n1. 新增活动线报分类，羊毛信息第一时间推送\n2. 个人中心可查看青砾币余额与最新消息\n3. 支持用户之间转账青砾币\n4. 修复若干已知问题，提升稳定性',
   'https://qingli.example/download',
   '1.5');

INSERT INTO 青砾登录验证 (账号, 密码, 青砾币, 投稿量, 帐号状态, 回执消息) VALUES
  ('qingli',   'qingli2026', 9999, 18, '正常', '欢迎回来，感谢你为社区分享资源！'),
  ('xiaoming', 'xm202601',   25,   3,  '正常', '用户：qingli向您汇款5青砾币'),
  ('林间小溪', 'linjian66',  0,    0,  '正常', '欢迎加入青砾资源社区'),
  ('badguy88', 'bad888888',  120,  0,  '封禁', '帐号因恶意刷取青砾币已被封禁');

INSERT INTO 审核回执 (ID, 回执消息) VALUES
  ('xiaoming', '快去分享资源赚青砾币下载资源吧！'),
  ('林间小溪', '快去分享资源赚青砾币下载资源吧！'),
  ('xiaoming', '您投稿的《Python 批量重命名脚本》已通过审核，已发布到编程源码');

INSERT INTO 编程源码 (ID, 标题, 更新时间, 说明, 地址) VALUES
  ('qingli',   '易语言多线程下载器源码',      '2026-01-05', '支持断点续传与多线程分块下载，附详细注释，适合新手学习网络编程。', 'https://qingli.example/src/downloader'),
  ('qingli',   'C++ 简易 HTTP 服务器',        '2026-01-18', '基于套接字实现的单文件 HTTP 服务器，支持静态文件与目录浏览。',       'https://qingli.example/src/cpp-httpd'),
  ('xiaoming', 'Python 批量重命名脚本',       '2026-02-02', '按规则批量重命名文件，支持正则表达式和预览，不会误删文件。',         'https://qingli.example/src/py-rename'),
  ('qingli',   'DirectUI 界面库入门示例',     '2026-02-20', '从零开始绘制一个带阴影的圆角窗口，包含按钮、列表和编辑框的用法。',   'https://qingli.example/src/directui-demo'),
  ('xiaoming', 'MySQL 连接池封装',            '2026-03-08', '线程安全的 MySQL 连接池，自动重连，附带压力测试代码。',               'https://qingli.example/src/mysql-pool'),
  ('qingli',   '贪吃蛇小游戏（附素材）',      '2026-03-21', '经典贪吃蛇完整源码，含音效与皮肤素材，可直接编译运行。',             'https://qingli.example/src/snake'),
  ('林间小溪', 'GBK 与 UTF-8 互转工具函数',   '2026-04-02', '几行代码搞定中文编码转换，附常见乱码问题的排查方法。',               'https://qingli.example/src/gbk-utf8');

INSERT INTO 软件辅助 (ID, 标题, 更新时间, 说明, 地址) VALUES
  ('qingli',   '青砾截图工具 2.3',     '2026-01-09', '区域截图、贴图、标注一步到位，绿色免安装。',               'https://qingli.example/tools/screenshot'),
  ('xiaoming', '文件夹大小分析器',     '2026-01-27', '快速找出占用磁盘空间最多的文件夹，支持导出报告。',         'https://qingli.example/tools/disk-usage'),
  ('qingli',   '剪贴板历史管理',       '2026-02-11', '自动保存最近 200 条剪贴板记录，支持搜索和置顶。',           'https://qingli.example/tools/clipboard'),
  ('qingli',   '批量图片压缩',         '2026-02-28', '一键压缩 JPG/PNG 图片，保持清晰度，体积最多减少 80%。',     'https://qingli.example/tools/img-compress'),
  ('林间小溪', '番茄钟专注计时器',     '2026-03-15', '简洁的番茄工作法计时器，到点提醒休息，统计每日专注时长。', 'https://qingli.example/tools/pomodoro'),
  ('xiaoming', '局域网文件快传',       '2026-03-30', '同一局域网内电脑之间互传文件，无需登录，速度跑满带宽。',   'https://qingli.example/tools/lan-share');

INSERT INTO 活动线报 (ID, 标题, 更新时间, 说明, 地址) VALUES
  ('qingli',   '新人注册送2个青砾币',        '2026-01-01', '即日起注册青砾资源社区即送2个青砾币，可直接下载资源。',     'https://qingli.example/deals/welcome'),
  ('xiaoming', '某云服务器学生优惠',         '2026-01-22', '学生认证后首年仅需几十元，适合搭建个人博客和练手项目。',   'https://qingli.example/deals/cloud-student'),
  ('qingli',   '投稿赢青砾币活动',           '2026-02-14', '活动期间投稿通过审核，每篇额外奖励5个青砾币。',             'https://qingli.example/deals/submit-bonus'),
  ('林间小溪', '电子书限时免费领取',         '2026-03-03', '多本编程入门电子书限时免费，先到先得。',                   'https://qingli.example/deals/free-ebooks'),
  ('xiaoming', '开源项目贡献者招募',         '2026-03-19', '社区开源项目招募贡献者，提交合并请求即可获得青砾币奖励。', 'https://qingli.example/deals/contributors'),
  ('qingli',   '五一假期签到活动',           '2026-04-20', '假期每天签到领取青砾币，连续签到奖励翻倍。',               'https://qingli.example/deals/holiday-checkin');

INSERT INTO 柯澜账号数据 (SID, PV, IP) VALUES ('Kelan18120901', 41, '1.2.3.4');
INSERT INTO 统计状态 (SID, 状态) VALUES ('Kelan18120901', '正常');

-- SQLite schema. Declared types use the shared kind vocabulary; CHECK constraints make SQLite refuse
-- what the server refuses: "len:" a text longer than its column, "kind:" a value of the wrong kind
-- (dates must be yyyy-MM-dd, date-times yyyy-MM-dd HH:mm:ss).
-- The desktop data file TV.Dat.

CREATE TABLE "SysUser" (
  "Name" TEXT(50) NOT NULL PRIMARY KEY CONSTRAINT "len:Name" CHECK (length("Name") <= 50),
  "Id" TEXT(255) CONSTRAINT "len:Id" CHECK ("Id" IS NULL OR (length("Id") <= 255)),
  "用户管理" BOOLEAN DEFAULT 0 CONSTRAINT "kind:用户管理" CHECK ("用户管理" IS NULL OR ("用户管理" IN (0, 1))),
  "系统设置" BOOLEAN DEFAULT 0 CONSTRAINT "kind:系统设置" CHECK ("系统设置" IS NULL OR ("系统设置" IN (0, 1))),
  "收费管理" BOOLEAN DEFAULT 0 CONSTRAINT "kind:收费管理" CHECK ("收费管理" IS NULL OR ("收费管理" IN (0, 1))),
  "打印权限" BOOLEAN DEFAULT 0 CONSTRAINT "kind:打印权限" CHECK ("打印权限" IS NULL OR ("打印权限" IN (0, 1))),
  "账务辅助" BOOLEAN DEFAULT 0 CONSTRAINT "kind:账务辅助" CHECK ("账务辅助" IS NULL OR ("账务辅助" IN (0, 1))),
  "修改数据" BOOLEAN DEFAULT 0 CONSTRAINT "kind:修改数据" CHECK ("修改数据" IS NULL OR ("修改数据" IN (0, 1))),
  "月扣余额" BOOLEAN DEFAULT 0 CONSTRAINT "kind:月扣余额" CHECK ("月扣余额" IS NULL OR ("月扣余额" IN (0, 1))),
  "资料录入" BOOLEAN DEFAULT 0 CONSTRAINT "kind:资料录入" CHECK ("资料录入" IS NULL OR ("资料录入" IN (0, 1)))
);

CREATE TABLE "System" (
  "liushuihao" INTEGER CONSTRAINT "kind:liushuihao" CHECK ("liushuihao" IS NULL OR (typeof("liushuihao") = 'integer' AND "liushuihao" BETWEEN -2147483648 AND 2147483647)),
  "Month" INTEGER CONSTRAINT "kind:Month" CHECK ("Month" IS NULL OR (typeof("Month") = 'integer' AND "Month" BETWEEN -2147483648 AND 2147483647)),
  "Date" DATE CONSTRAINT "kind:Date" CHECK ("Date" IS NULL OR (date("Date", '+0 days') IS "Date")),
  "Star" BOOLEAN CONSTRAINT "kind:Star" CHECK ("Star" IS NULL OR ("Star" IN (0, 1)))
);

CREATE TABLE "上机日志" (
  "操作员" TEXT(50) CONSTRAINT "len:操作员" CHECK ("操作员" IS NULL OR (length("操作员") <= 50)),
  "操作" TEXT(255) CONSTRAINT "len:操作" CHECK ("操作" IS NULL OR (length("操作") <= 255)),
  "是否完成" BOOLEAN CONSTRAINT "kind:是否完成" CHECK ("是否完成" IS NULL OR ("是否完成" IN (0, 1))),
  "时间" DATETIME CONSTRAINT "kind:时间" CHECK ("时间" IS NULL OR (datetime("时间", '+0 days') IS "时间"))
);
CREATE INDEX "ix_上机日志_时间" ON "上机日志" ("时间");

CREATE TABLE "区域" (
  "名称" TEXT(50) NOT NULL PRIMARY KEY CONSTRAINT "len:名称" CHECK (length("名称") <= 50)
);

CREATE TABLE "安装人员" (
  "Name" TEXT(50) NOT NULL PRIMARY KEY CONSTRAINT "len:Name" CHECK (length("Name") <= 50)
);

CREATE TABLE "收费类型" (
  "类型名称" TEXT(50) NOT NULL PRIMARY KEY CONSTRAINT "len:类型名称" CHECK (length("类型名称") <= 50),
  "收费金额" CURRENCY CONSTRAINT "kind:收费金额" CHECK ("收费金额" IS NULL OR (typeof("收费金额") IN ('integer', 'real'))),
  "说明" TEXT(255) CONSTRAINT "len:说明" CHECK ("说明" IS NULL OR (length("说明") <= 255)),
  "备注" TEXT(255) CONSTRAINT "len:备注" CHECK ("备注" IS NULL OR (length("备注") <= 255))
);

CREATE TABLE "PrintSetup" (
  "Title" TEXT(100) NOT NULL PRIMARY KEY CONSTRAINT "len:Title" CHECK (length("Title") <= 100),
  "PaperSize" TEXT(20) CONSTRAINT "len:PaperSize" CHECK ("PaperSize" IS NULL OR (length("PaperSize") <= 20)),
  "Orientation" SMALLINT CONSTRAINT "kind:Orientation" CHECK ("Orientation" IS NULL OR (typeof("Orientation") = 'integer' AND "Orientation" BETWEEN -32768 AND 32767)),
  "MarginLeft" DOUBLE CONSTRAINT "kind:MarginLeft" CHECK ("MarginLeft" IS NULL OR (typeof("MarginLeft") IN ('integer', 'real'))),
  "MarginTop" DOUBLE CONSTRAINT "kind:MarginTop" CHECK ("MarginTop" IS NULL OR (typeof("MarginTop") IN ('integer', 'real'))),
  "MarginRight" DOUBLE CONSTRAINT "kind:MarginRight" CHECK ("MarginRight" IS NULL OR (typeof("MarginRight") IN ('integer', 'real'))),
  "MarginBottom" DOUBLE CONSTRAINT "kind:MarginBottom" CHECK ("MarginBottom" IS NULL OR (typeof("MarginBottom") IN ('integer', 'real'))),
  "FontName" TEXT(64) CONSTRAINT "len:FontName" CHECK ("FontName" IS NULL OR (length("FontName") <= 64)),
  "FontSize" SINGLE CONSTRAINT "kind:FontSize" CHECK ("FontSize" IS NULL OR (typeof("FontSize") IN ('integer', 'real'))),
  "FontBold" BOOLEAN CONSTRAINT "kind:FontBold" CHECK ("FontBold" IS NULL OR ("FontBold" IN (0, 1))),
  "FontItalic" BOOLEAN CONSTRAINT "kind:FontItalic" CHECK ("FontItalic" IS NULL OR ("FontItalic" IN (0, 1))),
  "HeaderLines" MEMO TEXT,
  "FooterLines" MEMO TEXT
);

CREATE TABLE "用户资料" (
  "用户流水号" TEXT(20) UNIQUE CONSTRAINT "len:用户流水号" CHECK ("用户流水号" IS NULL OR (length("用户流水号") <= 20)),
  "有线编号" TEXT(20) NOT NULL PRIMARY KEY CONSTRAINT "len:有线编号" CHECK (length("有线编号") <= 20),
  "名称" TEXT(100) CONSTRAINT "len:名称" CHECK ("名称" IS NULL OR (length("名称") <= 100)),
  "单位" TEXT(100) CONSTRAINT "len:单位" CHECK ("单位" IS NULL OR (length("单位") <= 100)),
  "电话" TEXT(50) CONSTRAINT "len:电话" CHECK ("电话" IS NULL OR (length("电话") <= 50)),
  "地址" TEXT(200) CONSTRAINT "len:地址" CHECK ("地址" IS NULL OR (length("地址") <= 200)),
  "区域" TEXT(50) CONSTRAINT "len:区域" CHECK ("区域" IS NULL OR (length("区域") <= 50)),
  "宽带编号" TEXT(50) CONSTRAINT "len:宽带编号" CHECK ("宽带编号" IS NULL OR (length("宽带编号") <= 50)),
  "宽带IP" TEXT(50) CONSTRAINT "len:宽带IP" CHECK ("宽带IP" IS NULL OR (length("宽带IP") <= 50)),
  "收费级别" TEXT(50) CONSTRAINT "len:收费级别" CHECK ("收费级别" IS NULL OR (length("收费级别") <= 50)),
  "初装费" CURRENCY CONSTRAINT "kind:初装费" CHECK ("初装费" IS NULL OR (typeof("初装费") IN ('integer', 'real'))),
  "安装日期" DATE CONSTRAINT "kind:安装日期" CHECK ("安装日期" IS NULL OR (date("安装日期", '+0 days') IS "安装日期")),
  "终止日期" DATE CONSTRAINT "kind:终止日期" CHECK ("终止日期" IS NULL OR (date("终止日期", '+0 days') IS "终止日期")),
  "计费状态" BOOLEAN DEFAULT 1 CONSTRAINT "kind:计费状态" CHECK ("计费状态" IS NULL OR ("计费状态" IN (0, 1))),
  "安装人员" TEXT(50) CONSTRAINT "len:安装人员" CHECK ("安装人员" IS NULL OR (length("安装人员") <= 50)),
  "备注" TEXT(255) CONSTRAINT "len:备注" CHECK ("备注" IS NULL OR (length("备注") <= 255)),
  "当前余额" CURRENCY DEFAULT 0 CONSTRAINT "kind:当前余额" CHECK ("当前余额" IS NULL OR (typeof("当前余额") IN ('integer', 'real'))),
  "滞纳金" CURRENCY DEFAULT 0 CONSTRAINT "kind:滞纳金" CHECK ("滞纳金" IS NULL OR (typeof("滞纳金") IN ('integer', 'real')))
);
CREATE INDEX "ix_用户资料_名称" ON "用户资料" ("名称");
CREATE INDEX "ix_用户资料_地址" ON "用户资料" ("地址");
CREATE INDEX "ix_用户资料_单位" ON "用户资料" ("单位");
CREATE INDEX "ix_用户资料_电话" ON "用户资料" ("电话");
CREATE INDEX "ix_用户资料_区域" ON "用户资料" ("区域");
CREATE INDEX "ix_用户资料_收费级别" ON "用户资料" ("收费级别");
CREATE INDEX "ix_用户资料_安装人员" ON "用户资料" ("安装人员");
CREATE INDEX "ix_用户资料_安装日期" ON "用户资料" ("安装日期");
CREATE INDEX "ix_用户资料_终止日期" ON "用户资料" ("终止日期");
CREATE INDEX "ix_用户资料_当前余额" ON "用户资料" ("当前余额");

CREATE TABLE "收费资料" (
  "收费编号" TEXT(30) NOT NULL PRIMARY KEY CONSTRAINT "len:收费编号" CHECK (length("收费编号") <= 30),
  "有线编号" TEXT(20) CONSTRAINT "len:有线编号" CHECK ("有线编号" IS NULL OR (length("有线编号") <= 20)),
  "实缴合计" CURRENCY CONSTRAINT "kind:实缴合计" CHECK ("实缴合计" IS NULL OR (typeof("实缴合计") IN ('integer', 'real'))),
  "优惠金额" CURRENCY CONSTRAINT "kind:优惠金额" CHECK ("优惠金额" IS NULL OR (typeof("优惠金额") IN ('integer', 'real'))),
  "收费日期" DATE CONSTRAINT "kind:收费日期" CHECK ("收费日期" IS NULL OR (date("收费日期", '+0 days') IS "收费日期")),
  "收费方式" TEXT(20) CONSTRAINT "len:收费方式" CHECK ("收费方式" IS NULL OR (length("收费方式") <= 20)),
  "操作员" TEXT(50) CONSTRAINT "len:操作员" CHECK ("操作员" IS NULL OR (length("操作员") <= 50)),
  "备注" TEXT(255) CONSTRAINT "len:备注" CHECK ("备注" IS NULL OR (length("备注") <= 255))
);
CREATE INDEX "ix_收费资料_有线编号_收费日期" ON "收费资料" ("有线编号", "收费日期");
CREATE INDEX "ix_收费资料_收费日期" ON "收费资料" ("收费日期");
CREATE INDEX "ix_收费资料_操作员" ON "收费资料" ("操作员");

CREATE TABLE "收费级别" (
  "级别名称" TEXT(50) NOT NULL PRIMARY KEY CONSTRAINT "len:级别名称" CHECK (length("级别名称") <= 50),
  "初装费" CURRENCY CONSTRAINT "kind:初装费" CHECK ("初装费" IS NULL OR (typeof("初装费") IN ('integer', 'real'))),
  "有线收视费" CURRENCY CONSTRAINT "kind:有线收视费" CHECK ("有线收视费" IS NULL OR (typeof("有线收视费") IN ('integer', 'real'))),
  "宽带月租(个人)" CURRENCY CONSTRAINT "kind:宽带月租(个人)" CHECK ("宽带月租(个人)" IS NULL OR (typeof("宽带月租(个人)") IN ('integer', 'real'))),
  "宽带月租(集体)" CURRENCY CONSTRAINT "kind:宽带月租(集体)" CHECK ("宽带月租(集体)" IS NULL OR (typeof("宽带月租(集体)") IN ('integer', 'real'))),
  "图文台月租" CURRENCY CONSTRAINT "kind:图文台月租" CHECK ("图文台月租" IS NULL OR (typeof("图文台月租") IN ('integer', 'real'))),
  "信息台月租" CURRENCY CONSTRAINT "kind:信息台月租" CHECK ("信息台月租" IS NULL OR (typeof("信息台月租") IN ('integer', 'real'))),
  "月租合计" CURRENCY CONSTRAINT "kind:月租合计" CHECK ("月租合计" IS NULL OR (typeof("月租合计") IN ('integer', 'real'))),
  "滞纳金计算方式" TEXT(255) CONSTRAINT "len:滞纳金计算方式" CHECK ("滞纳金计算方式" IS NULL OR (length("滞纳金计算方式") <= 255)),
  "优惠额计算方式" TEXT(255) CONSTRAINT "len:优惠额计算方式" CHECK ("优惠额计算方式" IS NULL OR (length("优惠额计算方式") <= 255)),
  "执行日期" DATE CONSTRAINT "kind:执行日期" CHECK ("执行日期" IS NULL OR (date("执行日期", '+0 days') IS "执行日期"))
);

CREATE TABLE "delBanHao" (
  "编号" TEXT(20) CONSTRAINT "len:编号" CHECK ("编号" IS NULL OR (length("编号") <= 20))
);
CREATE INDEX "ix_delBanHao_编号" ON "delBanHao" ("编号");

CREATE TABLE "工程申请" (
  "工单编号" TEXT(30) NOT NULL PRIMARY KEY CONSTRAINT "len:工单编号" CHECK (length("工单编号") <= 30),
  "用户流水号" TEXT(20) CONSTRAINT "len:用户流水号" CHECK ("用户流水号" IS NULL OR (length("用户流水号") <= 20)),
  "业务类型" TEXT(20) CONSTRAINT "len:业务类型" CHECK ("业务类型" IS NULL OR (length("业务类型") <= 20)),
  "名称" TEXT(100) CONSTRAINT "len:名称" CHECK ("名称" IS NULL OR (length("名称") <= 100)),
  "单位" TEXT(100) CONSTRAINT "len:单位" CHECK ("单位" IS NULL OR (length("单位") <= 100)),
  "地址" TEXT(200) CONSTRAINT "len:地址" CHECK ("地址" IS NULL OR (length("地址") <= 200)),
  "有线编号" TEXT(20) CONSTRAINT "len:有线编号" CHECK ("有线编号" IS NULL OR (length("有线编号") <= 20)),
  "电话" TEXT(50) CONSTRAINT "len:电话" CHECK ("电话" IS NULL OR (length("电话") <= 50)),
  "联系人" TEXT(50) CONSTRAINT "len:联系人" CHECK ("联系人" IS NULL OR (length("联系人") <= 50)),
  "新名称" TEXT(100) CONSTRAINT "len:新名称" CHECK ("新名称" IS NULL OR (length("新名称") <= 100)),
  "新地址" TEXT(200) CONSTRAINT "len:新地址" CHECK ("新地址" IS NULL OR (length("新地址") <= 200)),
  "新有线编号" TEXT(20) CONSTRAINT "len:新有线编号" CHECK ("新有线编号" IS NULL OR (length("新有线编号") <= 20)),
  "新电话" TEXT(50) CONSTRAINT "len:新电话" CHECK ("新电话" IS NULL OR (length("新电话") <= 50)),
  "受理时间" DATE CONSTRAINT "kind:受理时间" CHECK ("受理时间" IS NULL OR (date("受理时间", '+0 days') IS "受理时间")),
  "预约时间" DATE CONSTRAINT "kind:预约时间" CHECK ("预约时间" IS NULL OR (date("预约时间", '+0 days') IS "预约时间")),
  "备注" TEXT(255) CONSTRAINT "len:备注" CHECK ("备注" IS NULL OR (length("备注") <= 255))
);
CREATE INDEX "ix_工程申请_用户流水号" ON "工程申请" ("用户流水号");
CREATE INDEX "ix_工程申请_有线编号" ON "工程申请" ("有线编号");
CREATE INDEX "ix_工程申请_名称" ON "工程申请" ("名称");
CREATE INDEX "ix_工程申请_受理时间" ON "工程申请" ("受理时间");
CREATE INDEX "ix_工程申请_业务类型" ON "工程申请" ("业务类型");

CREATE TABLE "FileKey" (
  "Hash" TEXT(255) CONSTRAINT "len:Hash" CHECK ("Hash" IS NULL OR (length("Hash") <= 255))
);

-- A charge level that accounts use can be neither deleted nor renamed: the accounts would lose their rent.
CREATE TRIGGER "收费级别_in_use_delete" BEFORE DELETE ON "收费级别" WHEN EXISTS (SELECT 1 FROM "用户资料" WHERE "用户资料"."收费级别" = old."级别名称") BEGIN SELECT RAISE(ABORT, '收费级别已有用户使用，不能删除或改名。'); END;
CREATE TRIGGER "收费级别_in_use_rename" BEFORE UPDATE OF "级别名称" ON "收费级别" WHEN new."级别名称" IS NOT old."级别名称" AND EXISTS (SELECT 1 FROM "用户资料" WHERE "用户资料"."收费级别" = old."级别名称") BEGIN SELECT RAISE(ABORT, '收费级别已有用户使用，不能删除或改名。'); END;
-- One row at most: the data file has one password.
CREATE TRIGGER "FileKey_one_row" BEFORE INSERT ON "FileKey" WHEN (SELECT count(*) FROM "FileKey") > 0 BEGIN SELECT RAISE(ABORT, 'FileKey holds one row'); END;

-- Trigram indexes of the contains-searches, kept in step with their tables by triggers.
CREATE VIRTUAL TABLE "用户资料_trgm" USING fts5("名称", "单位", "有线编号", "地址", "电话", "宽带编号", content='用户资料', content_rowid='rowid', tokenize='trigram');
CREATE TRIGGER "用户资料_trgm_ai" AFTER INSERT ON "用户资料" BEGIN   INSERT INTO "用户资料_trgm"(rowid, "名称", "单位", "有线编号", "地址", "电话", "宽带编号") VALUES (new.rowid, new."名称", new."单位", new."有线编号", new."地址", new."电话", new."宽带编号"); END;
CREATE TRIGGER "用户资料_trgm_ad" AFTER DELETE ON "用户资料" BEGIN   INSERT INTO "用户资料_trgm"("用户资料_trgm", rowid, "名称", "单位", "有线编号", "地址", "电话", "宽带编号") VALUES ('delete', old.rowid, old."名称", old."单位", old."有线编号", old."地址", old."电话", old."宽带编号"); END;
CREATE TRIGGER "用户资料_trgm_au" AFTER UPDATE OF "名称", "单位", "有线编号", "地址", "电话", "宽带编号" ON "用户资料" BEGIN   INSERT INTO "用户资料_trgm"("用户资料_trgm", rowid, "名称", "单位", "有线编号", "地址", "电话", "宽带编号") VALUES ('delete', old.rowid, old."名称", old."单位", old."有线编号", old."地址", old."电话", old."宽带编号");   INSERT INTO "用户资料_trgm"(rowid, "名称", "单位", "有线编号", "地址", "电话", "宽带编号") VALUES (new.rowid, new."名称", new."单位", new."有线编号", new."地址", new."电话", new."宽带编号"); END;

-- The numbered keys by length, then in byte order, for the look-up of free numbers.
CREATE INDEX "lx_收费资料_收费编号" ON "收费资料" (length("收费编号"), "收费编号");
CREATE INDEX "lx_工程申请_工单编号" ON "工程申请" (length("工单编号"), "工单编号");

-- SQLite schema. Declared types use the shared kind vocabulary; CHECK constraints make SQLite refuse
-- what the server refuses: "len:" a text longer than its column, "kind:" a value of the wrong kind
-- (dates must be yyyy-MM-dd, date-times yyyy-MM-dd HH:mm:ss).

CREATE TABLE "SysUser" (
  "Name" TEXT(50) NOT NULL PRIMARY KEY CONSTRAINT "len:Name" CHECK (length("Name") <= 50),
  "Id" TEXT(255) CONSTRAINT "len:Id" CHECK ("Id" IS NULL OR (length("Id") <= 255)),
  "用户管理" BOOLEAN CONSTRAINT "kind:用户管理" CHECK ("用户管理" IS NULL OR ("用户管理" IN (0, 1))),
  "系统设置" BOOLEAN CONSTRAINT "kind:系统设置" CHECK ("系统设置" IS NULL OR ("系统设置" IN (0, 1))),
  "收费管理" BOOLEAN CONSTRAINT "kind:收费管理" CHECK ("收费管理" IS NULL OR ("收费管理" IN (0, 1))),
  "打印权限" BOOLEAN CONSTRAINT "kind:打印权限" CHECK ("打印权限" IS NULL OR ("打印权限" IN (0, 1))),
  "账务辅助" BOOLEAN CONSTRAINT "kind:账务辅助" CHECK ("账务辅助" IS NULL OR ("账务辅助" IN (0, 1))),
  "修改数据" BOOLEAN CONSTRAINT "kind:修改数据" CHECK ("修改数据" IS NULL OR ("修改数据" IN (0, 1))),
  "月扣余额" BOOLEAN CONSTRAINT "kind:月扣余额" CHECK ("月扣余额" IS NULL OR ("月扣余额" IN (0, 1))),
  "资料录入" BOOLEAN CONSTRAINT "kind:资料录入" CHECK ("资料录入" IS NULL OR ("资料录入" IN (0, 1))),
  "安全控制" BOOLEAN CONSTRAINT "kind:安全控制" CHECK ("安全控制" IS NULL OR ("安全控制" IN (0, 1)))
);

CREATE TABLE "System" (
  "liushuihao" INTEGER CONSTRAINT "kind:liushuihao" CHECK ("liushuihao" IS NULL OR (typeof("liushuihao") = 'integer' AND "liushuihao" BETWEEN -2147483648 AND 2147483647)),
  "Month" INTEGER CONSTRAINT "kind:Month" CHECK ("Month" IS NULL OR (typeof("Month") = 'integer' AND "Month" BETWEEN -2147483648 AND 2147483647)),
  "Date" DATE CONSTRAINT "kind:Date" CHECK ("Date" IS NULL OR (date("Date", '+0 days') IS "Date"))
);

CREATE TABLE "上机日志" (
  "操作员" TEXT(50) CONSTRAINT "len:操作员" CHECK ("操作员" IS NULL OR (length("操作员") <= 50)),
  "操作" TEXT(255) CONSTRAINT "len:操作" CHECK ("操作" IS NULL OR (length("操作") <= 255)),
  "是否完成" BOOLEAN CONSTRAINT "kind:是否完成" CHECK ("是否完成" IS NULL OR ("是否完成" IN (0, 1))),
  "时间" DATETIME CONSTRAINT "kind:时间" CHECK ("时间" IS NULL OR (datetime("时间", '+0 days') IS "时间"))
);
CREATE INDEX "ix_上机日志_时间" ON "上机日志" ("时间");

CREATE TABLE "用户资料" (
  "户号" TEXT(20) NOT NULL PRIMARY KEY CONSTRAINT "len:户号" CHECK (length("户号") <= 20),
  "名称" TEXT(100) CONSTRAINT "len:名称" CHECK ("名称" IS NULL OR (length("名称") <= 100)),
  "区域" TEXT(50) CONSTRAINT "len:区域" CHECK ("区域" IS NULL OR (length("区域") <= 50)),
  "有线牌号" TEXT(50) CONSTRAINT "len:有线牌号" CHECK ("有线牌号" IS NULL OR (length("有线牌号") <= 50)),
  "地址" TEXT(200) CONSTRAINT "len:地址" CHECK ("地址" IS NULL OR (length("地址") <= 200)),
  "电话" TEXT(50) CONSTRAINT "len:电话" CHECK ("电话" IS NULL OR (length("电话") <= 50)),
  "身份证号" TEXT(30) CONSTRAINT "len:身份证号" CHECK ("身份证号" IS NULL OR (length("身份证号") <= 30)),
  "光机号" TEXT(50) CONSTRAINT "len:光机号" CHECK ("光机号" IS NULL OR (length("光机号") <= 50)),
  "放大器号" TEXT(50) CONSTRAINT "len:放大器号" CHECK ("放大器号" IS NULL OR (length("放大器号") <= 50)),
  "用户类型" TEXT(50) CONSTRAINT "len:用户类型" CHECK ("用户类型" IS NULL OR (length("用户类型") <= 50)),
  "安装人员" TEXT(50) CONSTRAINT "len:安装人员" CHECK ("安装人员" IS NULL OR (length("安装人员") <= 50)),
  "报装日期" DATE CONSTRAINT "kind:报装日期" CHECK ("报装日期" IS NULL OR (date("报装日期", '+0 days') IS "报装日期")),
  "主机数" INTEGER CONSTRAINT "kind:主机数" CHECK ("主机数" IS NULL OR (typeof("主机数") = 'integer' AND "主机数" BETWEEN -2147483648 AND 2147483647)),
  "分机数" INTEGER CONSTRAINT "kind:分机数" CHECK ("分机数" IS NULL OR (typeof("分机数") = 'integer' AND "分机数" BETWEEN -2147483648 AND 2147483647)),
  "主机初装费" CURRENCY CONSTRAINT "kind:主机初装费" CHECK ("主机初装费" IS NULL OR (typeof("主机初装费") IN ('integer', 'real'))),
  "分机初装费" CURRENCY CONSTRAINT "kind:分机初装费" CHECK ("分机初装费" IS NULL OR (typeof("分机初装费") IN ('integer', 'real'))),
  "主机材料费" CURRENCY CONSTRAINT "kind:主机材料费" CHECK ("主机材料费" IS NULL OR (typeof("主机材料费") IN ('integer', 'real'))),
  "分机材料费" CURRENCY CONSTRAINT "kind:分机材料费" CHECK ("分机材料费" IS NULL OR (typeof("分机材料费") IN ('integer', 'real'))),
  "主机维护费" CURRENCY CONSTRAINT "kind:主机维护费" CHECK ("主机维护费" IS NULL OR (typeof("主机维护费") IN ('integer', 'real'))),
  "分机维护费" CURRENCY CONSTRAINT "kind:分机维护费" CHECK ("分机维护费" IS NULL OR (typeof("分机维护费") IN ('integer', 'real'))),
  "终止日期" DATE CONSTRAINT "kind:终止日期" CHECK ("终止日期" IS NULL OR (date("终止日期", '+0 days') IS "终止日期")),
  "接通状态" TINYINT CONSTRAINT "kind:接通状态" CHECK ("接通状态" IS NULL OR (typeof("接通状态") = 'integer' AND "接通状态" BETWEEN 0 AND 255)),
  "滞纳金" CURRENCY CONSTRAINT "kind:滞纳金" CHECK ("滞纳金" IS NULL OR (typeof("滞纳金") IN ('integer', 'real'))),
  "备注" TEXT(255) CONSTRAINT "len:备注" CHECK ("备注" IS NULL OR (length("备注") <= 255))
);
CREATE INDEX "ix_用户资料_名称" ON "用户资料" ("名称");
CREATE INDEX "ix_用户资料_区域" ON "用户资料" ("区域");
CREATE INDEX "ix_用户资料_地址" ON "用户资料" ("地址");
CREATE INDEX "ix_用户资料_电话" ON "用户资料" ("电话");
CREATE INDEX "ix_用户资料_有线牌号" ON "用户资料" ("有线牌号");
CREATE INDEX "ix_用户资料_用户类型" ON "用户资料" ("用户类型");
CREATE INDEX "ix_用户资料_安装人员" ON "用户资料" ("安装人员");
CREATE INDEX "ix_用户资料_终止日期" ON "用户资料" ("终止日期");
CREATE INDEX "ix_用户资料_报装日期" ON "用户资料" ("报装日期");
-- Unique where given: any number of rows may leave it empty.
CREATE UNIQUE INDEX "ux_用户资料_有线牌号" ON "用户资料" ("有线牌号") WHERE "有线牌号" <> '';

CREATE TABLE "收费资料" (
  "收费编号" TEXT(30) NOT NULL PRIMARY KEY CONSTRAINT "len:收费编号" CHECK (length("收费编号") <= 30),
  "户号" TEXT(20) CONSTRAINT "len:户号" CHECK ("户号" IS NULL OR (length("户号") <= 20)),
  "续费日期" DATE CONSTRAINT "kind:续费日期" CHECK ("续费日期" IS NULL OR (date("续费日期", '+0 days') IS "续费日期")),
  "维护费起止日期" TEXT(20) CONSTRAINT "len:维护费起止日期" CHECK ("维护费起止日期" IS NULL OR (length("维护费起止日期") <= 20)),
  "主机费" CURRENCY CONSTRAINT "kind:主机费" CHECK ("主机费" IS NULL OR (typeof("主机费") IN ('integer', 'real'))),
  "分机费" CURRENCY CONSTRAINT "kind:分机费" CHECK ("分机费" IS NULL OR (typeof("分机费") IN ('integer', 'real'))),
  "滞纳金" CURRENCY CONSTRAINT "kind:滞纳金" CHECK ("滞纳金" IS NULL OR (typeof("滞纳金") IN ('integer', 'real'))),
  "合计" CURRENCY CONSTRAINT "kind:合计" CHECK ("合计" IS NULL OR (typeof("合计") IN ('integer', 'real'))),
  "收费员" TEXT(50) CONSTRAINT "len:收费员" CHECK ("收费员" IS NULL OR (length("收费员") <= 50)),
  "备注" TEXT(255) CONSTRAINT "len:备注" CHECK ("备注" IS NULL OR (length("备注") <= 255))
);
CREATE INDEX "ix_收费资料_户号_续费日期" ON "收费资料" ("户号", "续费日期");
CREATE INDEX "ix_收费资料_续费日期" ON "收费资料" ("续费日期");
CREATE INDEX "ix_收费资料_收费员" ON "收费资料" ("收费员");

CREATE TABLE "收费类型" (
  "类型名称" TEXT(50) NOT NULL PRIMARY KEY CONSTRAINT "len:类型名称" CHECK (length("类型名称") <= 50),
  "收费金额" CURRENCY CONSTRAINT "kind:收费金额" CHECK ("收费金额" IS NULL OR (typeof("收费金额") IN ('integer', 'real'))),
  "说明" TEXT(255) CONSTRAINT "len:说明" CHECK ("说明" IS NULL OR (length("说明") <= 255)),
  "备注" TEXT(255) CONSTRAINT "len:备注" CHECK ("备注" IS NULL OR (length("备注") <= 255))
);

CREATE TABLE "用户类型" (
  "类型名称" TEXT(50) NOT NULL PRIMARY KEY CONSTRAINT "len:类型名称" CHECK (length("类型名称") <= 50),
  "主机初装费" CURRENCY CONSTRAINT "kind:主机初装费" CHECK ("主机初装费" IS NULL OR (typeof("主机初装费") IN ('integer', 'real'))),
  "分机初装费" CURRENCY CONSTRAINT "kind:分机初装费" CHECK ("分机初装费" IS NULL OR (typeof("分机初装费") IN ('integer', 'real'))),
  "主机维护费" CURRENCY CONSTRAINT "kind:主机维护费" CHECK ("主机维护费" IS NULL OR (typeof("主机维护费") IN ('integer', 'real'))),
  "分机维护费" CURRENCY CONSTRAINT "kind:分机维护费" CHECK ("分机维护费" IS NULL OR (typeof("分机维护费") IN ('integer', 'real'))),
  "主机材料费" CURRENCY CONSTRAINT "kind:主机材料费" CHECK ("主机材料费" IS NULL OR (typeof("主机材料费") IN ('integer', 'real'))),
  "分机材料费" CURRENCY CONSTRAINT "kind:分机材料费" CHECK ("分机材料费" IS NULL OR (typeof("分机材料费") IN ('integer', 'real'))),
  "滞纳金计算方式" TEXT(255) CONSTRAINT "len:滞纳金计算方式" CHECK ("滞纳金计算方式" IS NULL OR (length("滞纳金计算方式") <= 255)),
  "优惠额计算方式" TEXT(255) CONSTRAINT "len:优惠额计算方式" CHECK ("优惠额计算方式" IS NULL OR (length("优惠额计算方式") <= 255)),
  "执行日期" DATE CONSTRAINT "kind:执行日期" CHECK ("执行日期" IS NULL OR (date("执行日期", '+0 days') IS "执行日期"))
);

CREATE TABLE "工程申请" (
  "工单编号" TEXT(30) NOT NULL PRIMARY KEY CONSTRAINT "len:工单编号" CHECK (length("工单编号") <= 30),
  "户号" TEXT(20) CONSTRAINT "len:户号" CHECK ("户号" IS NULL OR (length("户号") <= 20)),
  "业务类型" TEXT(20) CONSTRAINT "len:业务类型" CHECK ("业务类型" IS NULL OR (length("业务类型") <= 20)),
  "名称" TEXT(100) CONSTRAINT "len:名称" CHECK ("名称" IS NULL OR (length("名称") <= 100)),
  "用户类型" TEXT(50) CONSTRAINT "len:用户类型" CHECK ("用户类型" IS NULL OR (length("用户类型") <= 50)),
  "地址" TEXT(200) CONSTRAINT "len:地址" CHECK ("地址" IS NULL OR (length("地址") <= 200)),
  "有线牌号" TEXT(50) CONSTRAINT "len:有线牌号" CHECK ("有线牌号" IS NULL OR (length("有线牌号") <= 50)),
  "电话" TEXT(50) CONSTRAINT "len:电话" CHECK ("电话" IS NULL OR (length("电话") <= 50)),
  "联系人" TEXT(50) CONSTRAINT "len:联系人" CHECK ("联系人" IS NULL OR (length("联系人") <= 50)),
  "新名称" TEXT(100) CONSTRAINT "len:新名称" CHECK ("新名称" IS NULL OR (length("新名称") <= 100)),
  "新区域" TEXT(50) CONSTRAINT "len:新区域" CHECK ("新区域" IS NULL OR (length("新区域") <= 50)),
  "新地址" TEXT(200) CONSTRAINT "len:新地址" CHECK ("新地址" IS NULL OR (length("新地址") <= 200)),
  "新有线牌号" TEXT(50) CONSTRAINT "len:新有线牌号" CHECK ("新有线牌号" IS NULL OR (length("新有线牌号") <= 50)),
  "新电话" TEXT(50) CONSTRAINT "len:新电话" CHECK ("新电话" IS NULL OR (length("新电话") <= 50)),
  "受理时间" DATETIME CONSTRAINT "kind:受理时间" CHECK ("受理时间" IS NULL OR (datetime("受理时间", '+0 days') IS "受理时间")),
  "预约时间" DATETIME CONSTRAINT "kind:预约时间" CHECK ("预约时间" IS NULL OR (datetime("预约时间", '+0 days') IS "预约时间")),
  "备注" TEXT(255) CONSTRAINT "len:备注" CHECK ("备注" IS NULL OR (length("备注") <= 255))
);
CREATE INDEX "ix_工程申请_户号" ON "工程申请" ("户号");
CREATE INDEX "ix_工程申请_受理时间" ON "工程申请" ("受理时间");
CREATE INDEX "ix_工程申请_业务类型" ON "工程申请" ("业务类型");
CREATE INDEX "ix_工程申请_有线牌号" ON "工程申请" ("有线牌号");

CREATE TABLE "区域" (
  "名称" TEXT(50) NOT NULL PRIMARY KEY CONSTRAINT "len:名称" CHECK (length("名称") <= 50)
);

CREATE TABLE "安装人员" (
  "Name" TEXT(50) NOT NULL PRIMARY KEY CONSTRAINT "len:Name" CHECK (length("Name") <= 50)
);

-- Trigram indexes of the contains-searches, kept in step with their tables by triggers.
CREATE VIRTUAL TABLE "用户资料_trgm" USING fts5("名称", "地址", content='用户资料', content_rowid='rowid', tokenize='trigram');
CREATE TRIGGER "用户资料_trgm_ai" AFTER INSERT ON "用户资料" BEGIN   INSERT INTO "用户资料_trgm"(rowid, "名称", "地址") VALUES (new.rowid, new."名称", new."地址"); END;
CREATE TRIGGER "用户资料_trgm_ad" AFTER DELETE ON "用户资料" BEGIN   INSERT INTO "用户资料_trgm"("用户资料_trgm", rowid, "名称", "地址") VALUES ('delete', old.rowid, old."名称", old."地址"); END;
CREATE TRIGGER "用户资料_trgm_au" AFTER UPDATE OF "名称", "地址" ON "用户资料" BEGIN   INSERT INTO "用户资料_trgm"("用户资料_trgm", rowid, "名称", "地址") VALUES ('delete', old.rowid, old."名称", old."地址");   INSERT INTO "用户资料_trgm"(rowid, "名称", "地址") VALUES (new.rowid, new."名称", new."地址"); END;
CREATE VIRTUAL TABLE "工程申请_trgm" USING fts5("名称", "地址", content='工程申请', content_rowid='rowid', tokenize='trigram');
CREATE TRIGGER "工程申请_trgm_ai" AFTER INSERT ON "工程申请" BEGIN   INSERT INTO "工程申请_trgm"(rowid, "名称", "地址") VALUES (new.rowid, new."名称", new."地址"); END;
CREATE TRIGGER "工程申请_trgm_ad" AFTER DELETE ON "工程申请" BEGIN   INSERT INTO "工程申请_trgm"("工程申请_trgm", rowid, "名称", "地址") VALUES ('delete', old.rowid, old."名称", old."地址"); END;
CREATE TRIGGER "工程申请_trgm_au" AFTER UPDATE OF "名称", "地址" ON "工程申请" BEGIN   INSERT INTO "工程申请_trgm"("工程申请_trgm", rowid, "名称", "地址") VALUES ('delete', old.rowid, old."名称", old."地址");   INSERT INTO "工程申请_trgm"(rowid, "名称", "地址") VALUES (new.rowid, new."名称", new."地址"); END;

-- The numbered keys by length, then in byte order, for the look-up of free numbers.
CREATE INDEX "lx_用户资料_户号" ON "用户资料" (length("户号"), "户号");
CREATE INDEX "lx_收费资料_收费编号" ON "收费资料" (length("收费编号"), "收费编号");
CREATE INDEX "lx_工程申请_工单编号" ON "工程申请" (length("工单编号"), "工单编号");

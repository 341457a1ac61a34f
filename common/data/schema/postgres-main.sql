-- PostgreSQL schema. Every identifier is double-quoted, so names keep their case.

-- Kinds that PostgreSQL has no name for are domains, so the catalogue tells a column's kind.
CREATE DOMAIN "tinyint" AS smallint CHECK (VALUE BETWEEN 0 AND 255);
CREATE DOMAIN "currency" AS numeric(19,4);
CREATE DOMAIN "single" AS real;
CREATE DOMAIN "double" AS double precision;
CREATE DOMAIN "datetime" AS timestamp(0) without time zone;
CREATE DOMAIN "memo" AS text;

CREATE TABLE "SysUser" (
  "Name" varchar(50) NOT NULL PRIMARY KEY,
  "Id" varchar(255),
  "用户管理" boolean,
  "系统设置" boolean,
  "收费管理" boolean,
  "打印权限" boolean,
  "账务辅助" boolean,
  "修改数据" boolean,
  "月扣余额" boolean,
  "资料录入" boolean,
  "安全控制" boolean
);

CREATE TABLE "System" (
  "liushuihao" integer,
  "Month" integer,
  "Date" date
);

CREATE TABLE "上机日志" (
  "操作员" varchar(50),
  "操作" varchar(255),
  "是否完成" boolean,
  "时间" "datetime"
);
CREATE INDEX "ix_上机日志_时间" ON "上机日志" ("时间");

CREATE TABLE "用户资料" (
  "户号" varchar(20) NOT NULL PRIMARY KEY,
  "名称" varchar(100),
  "区域" varchar(50),
  "有线牌号" varchar(50),
  "地址" varchar(200),
  "电话" varchar(50),
  "身份证号" varchar(30),
  "光机号" varchar(50),
  "放大器号" varchar(50),
  "用户类型" varchar(50),
  "安装人员" varchar(50),
  "报装日期" date,
  "主机数" integer,
  "分机数" integer,
  "主机初装费" "currency",
  "分机初装费" "currency",
  "主机材料费" "currency",
  "分机材料费" "currency",
  "主机维护费" "currency",
  "分机维护费" "currency",
  "终止日期" date,
  "接通状态" "tinyint",
  "滞纳金" "currency",
  "备注" varchar(255)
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
  "收费编号" varchar(30) NOT NULL PRIMARY KEY,
  "户号" varchar(20),
  "续费日期" date,
  "维护费起止日期" varchar(20),
  "主机费" "currency",
  "分机费" "currency",
  "滞纳金" "currency",
  "合计" "currency",
  "收费员" varchar(50),
  "备注" varchar(255)
);
CREATE INDEX "ix_收费资料_户号_续费日期" ON "收费资料" ("户号", "续费日期");
CREATE INDEX "ix_收费资料_续费日期" ON "收费资料" ("续费日期");
CREATE INDEX "ix_收费资料_收费员" ON "收费资料" ("收费员");

CREATE TABLE "收费类型" (
  "类型名称" varchar(50) NOT NULL PRIMARY KEY,
  "收费金额" "currency",
  "说明" varchar(255),
  "备注" varchar(255)
);

CREATE TABLE "用户类型" (
  "类型名称" varchar(50) NOT NULL PRIMARY KEY,
  "主机初装费" "currency",
  "分机初装费" "currency",
  "主机维护费" "currency",
  "分机维护费" "currency",
  "主机材料费" "currency",
  "分机材料费" "currency",
  "滞纳金计算方式" varchar(255),
  "优惠额计算方式" varchar(255),
  "执行日期" date
);

CREATE TABLE "工程申请" (
  "工单编号" varchar(30) NOT NULL PRIMARY KEY,
  "户号" varchar(20),
  "业务类型" varchar(20),
  "名称" varchar(100),
  "用户类型" varchar(50),
  "地址" varchar(200),
  "有线牌号" varchar(50),
  "电话" varchar(50),
  "联系人" varchar(50),
  "新名称" varchar(100),
  "新区域" varchar(50),
  "新地址" varchar(200),
  "新有线牌号" varchar(50),
  "新电话" varchar(50),
  "受理时间" "datetime",
  "预约时间" "datetime",
  "备注" varchar(255)
);
CREATE INDEX "ix_工程申请_户号" ON "工程申请" ("户号");
CREATE INDEX "ix_工程申请_受理时间" ON "工程申请" ("受理时间");
CREATE INDEX "ix_工程申请_业务类型" ON "工程申请" ("业务类型");
CREATE INDEX "ix_工程申请_有线牌号" ON "工程申请" ("有线牌号");

CREATE TABLE "区域" (
  "名称" varchar(50) NOT NULL PRIMARY KEY
);

CREATE TABLE "安装人员" (
  "Name" varchar(50) NOT NULL PRIMARY KEY
);

-- Trigram indexes of the contains-searches.
CREATE EXTENSION IF NOT EXISTS pg_trgm;
CREATE INDEX "tx_用户资料_名称" ON "用户资料" USING gin ("名称" gin_trgm_ops);
CREATE INDEX "tx_用户资料_地址" ON "用户资料" USING gin ("地址" gin_trgm_ops);
CREATE INDEX "tx_工程申请_名称" ON "工程申请" USING gin ("名称" gin_trgm_ops);
CREATE INDEX "tx_工程申请_地址" ON "工程申请" USING gin ("地址" gin_trgm_ops);

-- The numbered keys by length, then in byte order, for the look-up of free numbers.
CREATE INDEX "lx_用户资料_户号" ON "用户资料" (length("户号"), "户号" COLLATE "C");
CREATE INDEX "lx_收费资料_收费编号" ON "收费资料" (length("收费编号"), "收费编号" COLLATE "C");
CREATE INDEX "lx_工程申请_工单编号" ON "工程申请" (length("工单编号"), "工单编号" COLLATE "C");

-- PostgreSQL: what a database made by an earlier version lacks. Applied after postgres-main.sql
-- by tvdb create-server and on its own by tvdb upgrade-server; every statement may run again.

-- The numbered keys by length, then in byte order, for the look-up of free numbers; the
-- byte-order indexes an earlier version made in their place are read by nothing.
CREATE INDEX IF NOT EXISTS "lx_用户资料_户号" ON "用户资料" (length("户号"), "户号" COLLATE "C");
CREATE INDEX IF NOT EXISTS "lx_收费资料_收费编号" ON "收费资料" (length("收费编号"), "收费编号" COLLATE "C");
CREATE INDEX IF NOT EXISTS "lx_工程申请_工单编号" ON "工程申请" (length("工单编号"), "工单编号" COLLATE "C");
DROP INDEX IF EXISTS "cx_用户资料_户号";
DROP INDEX IF EXISTS "cx_收费资料_收费编号";
DROP INDEX IF EXISTS "cx_工程申请_工单编号";

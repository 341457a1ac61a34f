-- PostgreSQL: what a database made by an earlier version lacks. Applied after postgres-main.sql
-- by tvdb create-server and on its own by tvdb upgrade-server; every statement may run again.

-- The numbered keys in byte order, for the look-up of free numbers (ranges of one length).
CREATE INDEX IF NOT EXISTS "cx_用户资料_户号" ON "用户资料" ("户号" COLLATE "C");
CREATE INDEX IF NOT EXISTS "cx_收费资料_收费编号" ON "收费资料" ("收费编号" COLLATE "C");
CREATE INDEX IF NOT EXISTS "cx_工程申请_工单编号" ON "工程申请" ("工单编号" COLLATE "C");

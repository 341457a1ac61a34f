# Writes the schema scripts of this folder from one table list, so the SQLite and PostgreSQL
# scripts cannot drift apart. Run: python3 make_schema.py . (the scripts are committed; the build
# does not run this).
T = lambda n: f"TEXT({n})"
RIGHTS = ["用户管理","系统设置","收费管理","打印权限","账务辅助","修改数据","月扣余额","资料录入","安全控制"]
main = [
 ("SysUser", [("Name",T(50),"pk"),("Id",T(255),"")] + [(r,"BOOLEAN","") for r in RIGHTS], []),
 ("System", [("liushuihao","INTEGER",""),("Month","INTEGER",""),("Date","DATE","")], []),
 ("上机日志", [("操作员",T(50),""),("操作",T(255),""),("是否完成","BOOLEAN",""),("时间","DATETIME","")], [["时间"]]),
 ("用户资料", [("户号",T(20),"pk"),("名称",T(100),""),("区域",T(50),""),("有线牌号",T(50),""),
   ("地址",T(200),""),("电话",T(50),""),("身份证号",T(30),""),("光机号",T(50),""),("放大器号",T(50),""),
   ("用户类型",T(50),""),("安装人员",T(50),""),("报装日期","DATE",""),("主机数","INTEGER",""),("分机数","INTEGER",""),
   ("主机初装费","CURRENCY",""),("分机初装费","CURRENCY",""),("主机材料费","CURRENCY",""),("分机材料费","CURRENCY",""),
   ("主机维护费","CURRENCY",""),("分机维护费","CURRENCY",""),("终止日期","DATE",""),("接通状态","TINYINT",""),
   ("滞纳金","CURRENCY",""),("备注",T(255),"")],
   [["名称"],["区域"],["地址"],["电话"],["有线牌号"],["用户类型"],["安装人员"],["终止日期"],["报装日期"]],
   [("有线牌号", "\"有线牌号\" <> ''")]),
 ("收费资料", [("收费编号",T(30),"pk"),("户号",T(20),""),("续费日期","DATE",""),("维护费起止日期",T(20),""),
   ("主机费","CURRENCY",""),("分机费","CURRENCY",""),("滞纳金","CURRENCY",""),("合计","CURRENCY",""),
   ("收费员",T(50),""),("备注",T(255),"")],
   [["户号","续费日期"],["续费日期"],["收费员"]]),
 ("收费类型", [("类型名称",T(50),"pk"),("收费金额","CURRENCY",""),("说明",T(255),""),("备注",T(255),"")], []),
 ("用户类型", [("类型名称",T(50),"pk"),("主机初装费","CURRENCY",""),("分机初装费","CURRENCY",""),
   ("主机维护费","CURRENCY",""),("分机维护费","CURRENCY",""),("主机材料费","CURRENCY",""),("分机材料费","CURRENCY",""),
   ("滞纳金计算方式",T(255),""),("优惠额计算方式",T(255),""),("执行日期","DATE","")], []),
 ("工程申请", [("工单编号",T(30),"pk"),("户号",T(20),""),("业务类型",T(20),""),("名称",T(100),""),("用户类型",T(50),""),
   ("地址",T(200),""),("有线牌号",T(50),""),("电话",T(50),""),("联系人",T(50),""),("新名称",T(100),""),("新区域",T(50),""),
   ("新地址",T(200),""),("新有线牌号",T(50),""),("新电话",T(50),""),("受理时间","DATETIME",""),("预约时间","DATETIME",""),
   ("备注",T(255),"")],
   [["户号"],["受理时间"],["业务类型"],["有线牌号"]]),
 ("区域", [("名称",T(50),"pk")], []),
 ("安装人员", [("Name",T(50),"pk")], []),
]
printdb = [
 ("PrintSetup", [("Title",T(100),"pk"),("PaperSize",T(20),""),("Orientation","SMALLINT",""),
   ("MarginLeft","DOUBLE",""),("MarginTop","DOUBLE",""),("MarginRight","DOUBLE",""),("MarginBottom","DOUBLE",""),
   ("FontName",T(64),""),("FontSize","SINGLE",""),("FontBold","BOOLEAN",""),("FontItalic","BOOLEAN",""),
   ("HeaderLines","MEMO",""),("FooterLines","MEMO","")], []),
]
q = lambda s: '"' + s.replace('"','""') + '"'

# The desktop data file TV.Dat (SQLite only): one file holds operators, log, system row, page setups,
# tariffs, the balance-based subscriber register and work orders. Saved queries are views of this
# file, so they need no table. Tables whose names begin with a Latin letter are the system's own and
# stay out of the saved-queries window's list.
#
# FileKey holds the data-file password: one row, "Hash" a salted Argon2id hash (the operators'
# password rule) of the installation's password, which every program opening the file checks. It is
# a table of its own rather than a column of System so that the programs' system-row record set
# never carries it, and it begins with a Latin letter so no list of tables shows it.
DESKTOP_RIGHTS = ["用户管理","系统设置","收费管理","打印权限","账务辅助","修改数据","月扣余额","资料录入"]
desktop = [
 ("SysUser", [("Name",T(50),"pk"),("Id",T(255),"")] + [(r,"BOOLEAN","default:0") for r in DESKTOP_RIGHTS], []),
 # Star: False during the initial entry of accounts, True once the system is put into use.
 ("System", [("liushuihao","INTEGER",""),("Month","INTEGER",""),("Date","DATE",""),("Star","BOOLEAN","")], []),
 ("上机日志", [("操作员",T(50),""),("操作",T(255),""),("是否完成","BOOLEAN",""),("时间","DATETIME","")], [["时间"]]),
 ("区域", [("名称",T(50),"pk")], []),
 ("安装人员", [("Name",T(50),"pk")], []),
 ("收费类型", [("类型名称",T(50),"pk"),("收费金额","CURRENCY",""),("说明",T(255),""),("备注",T(255),"")], []),
 ("PrintSetup", printdb[0][1], []),
 # 有线编号 is the account's key; 用户流水号 is unique as well. A new account's late fees and
 # balance read 0 and its billing is on unless the window says otherwise.
 ("用户资料", [("用户流水号",T(20),"unique"),("有线编号",T(20),"pk"),("名称",T(100),""),("单位",T(100),""),
   ("电话",T(50),""),("地址",T(200),""),("区域",T(50),""),("宽带编号",T(50),""),("宽带IP",T(50),""),
   ("收费级别",T(50),""),("初装费","CURRENCY",""),("安装日期","DATE",""),("终止日期","DATE",""),
   ("计费状态","BOOLEAN","default:1"),("安装人员",T(50),""),("备注",T(255),""),("当前余额","CURRENCY","default:0"),
   ("滞纳金","CURRENCY","default:0")],
   [["名称"],["地址"],["单位"],["电话"],["区域"],["收费级别"],["安装人员"],["安装日期"],["终止日期"],["当前余额"]]),
 ("收费资料", [("收费编号",T(30),"pk"),("有线编号",T(20),""),("实缴合计","CURRENCY",""),("优惠金额","CURRENCY",""),
   ("收费日期","DATE",""),("收费方式",T(20),""),("操作员",T(50),""),("备注",T(255),"")],
   [["有线编号","收费日期"],["收费日期"],["操作员"]]),
 ("收费级别", [("级别名称",T(50),"pk"),("初装费","CURRENCY",""),("有线收视费","CURRENCY",""),
   ("宽带月租(个人)","CURRENCY",""),("宽带月租(集体)","CURRENCY",""),("图文台月租","CURRENCY",""),
   ("信息台月租","CURRENCY",""),("月租合计","CURRENCY",""),("滞纳金计算方式",T(255),""),("优惠额计算方式",T(255),""),
   ("执行日期","DATE","")], []),
 ("delBanHao", [("编号",T(20),"")], [["编号"]]),
 ("工程申请", [("工单编号",T(30),"pk"),("用户流水号",T(20),""),("业务类型",T(20),""),("名称",T(100),""),("单位",T(100),""),
   ("地址",T(200),""),("有线编号",T(20),""),("电话",T(50),""),("联系人",T(50),""),("新名称",T(100),""),("新地址",T(200),""),
   ("新有线编号",T(20),""),("新电话",T(50),""),("受理时间","DATE",""),("预约时间","DATE",""),("备注",T(255),"")],
   [["用户流水号"],["有线编号"],["名称"],["受理时间"],["业务类型"]]),
 ("FileKey", [("Hash",T(255),"")], []),
]

def desktop_triggers():
    # A trigger stays on one line: the script runner ends a statement at a line that ends in ";".
    lvl, usr = q("收费级别"), q("用户资料")
    inuse = f"EXISTS (SELECT 1 FROM {usr} WHERE {usr}.{q('收费级别')} = old.{q('级别名称')})"
    msg = "收费级别已有用户使用，不能删除或改名。"
    return "\n".join([
      "-- A charge level that accounts use can be neither deleted nor renamed: the accounts would lose their rent.",
      f"CREATE TRIGGER {q('收费级别_in_use_delete')} BEFORE DELETE ON {lvl} WHEN {inuse} BEGIN SELECT RAISE(ABORT, '{msg}'); END;",
      f"CREATE TRIGGER {q('收费级别_in_use_rename')} BEFORE UPDATE OF {q('级别名称')} ON {lvl} "
      f"WHEN new.{q('级别名称')} IS NOT old.{q('级别名称')} AND {inuse} BEGIN SELECT RAISE(ABORT, '{msg}'); END;",
      "-- One row at most: the data file has one password.",
      f"CREATE TRIGGER {q('FileKey_one_row')} BEFORE INSERT ON {q('FileKey')} WHEN (SELECT count(*) FROM {q('FileKey')}) > 0 "
      f"BEGIN SELECT RAISE(ABORT, 'FileKey holds one row'); END;",
      ""])

def sqlite_col(c, k, flag):
    out = f"  {q(c)} "
    checks = []
    if k.startswith("TEXT("):
        n = k[5:-1]; out += k
        checks.append((f"len:{c}", f"length({q(c)}) <= {n}"))
    elif k == "MEMO": out += "MEMO TEXT"
    else:
        out += k
        x = q(c)
        rng = {"TINYINT":(0,255),"SMALLINT":(-32768,32767),"INTEGER":(-2147483648,2147483647)}
        if k in rng:
            lo,hi = rng[k]; checks.append((f"kind:{c}", f"typeof({x}) = 'integer' AND {x} BETWEEN {lo} AND {hi}"))
        elif k == "BOOLEAN": checks.append((f"kind:{c}", f"{x} IN (0, 1)"))
        elif k in ("CURRENCY","SINGLE","DOUBLE"): checks.append((f"kind:{c}", f"typeof({x}) IN ('integer', 'real')"))
        elif k == "DATE": checks.append((f"kind:{c}", f"date({x}, '+0 days') IS {x}"))
        elif k == "DATETIME": checks.append((f"kind:{c}", f"datetime({x}, '+0 days') IS {x}"))
    if flag == "pk": out += " NOT NULL PRIMARY KEY"
    if flag == "unique": out += " UNIQUE"
    if flag.startswith("default:"): out += " DEFAULT " + flag[8:]
    for name, expr in checks:
        if flag == "pk":
            out += f" CONSTRAINT {q(name)} CHECK ({expr})"
        else:
            out += f" CONSTRAINT {q(name)} CHECK ({q(c)} IS NULL OR ({expr}))"
    return out

PGK = {"BOOLEAN":"boolean","TINYINT":"tinyint","SMALLINT":"smallint","INTEGER":"integer","CURRENCY":"currency",
       "SINGLE":"single","DOUBLE":"double","DATE":"date","DATETIME":"datetime","MEMO":"memo"}
def pg_col(c, k, flag):
    t = f"varchar({k[5:-1]})" if k.startswith("TEXT(") else q(PGK[k]) if PGK[k] in ("tinyint","currency","single","double","datetime","memo") else PGK[k]
    out = f"  {q(c)} {t}"
    if flag == "pk": out += " NOT NULL PRIMARY KEY"
    if flag == "unique": out += " UNIQUE"
    return out

def script(tables, col, backend, header):
    lines = [header]
    if backend == "pg":
        lines += ["-- Kinds that PostgreSQL has no name for are domains, so the catalogue tells a column's kind.",
          'CREATE DOMAIN "tinyint" AS smallint CHECK (VALUE BETWEEN 0 AND 255);',
          'CREATE DOMAIN "currency" AS numeric(19,4);',
          'CREATE DOMAIN "single" AS real;',
          'CREATE DOMAIN "double" AS double precision;',
          'CREATE DOMAIN "datetime" AS timestamp(0) without time zone;',
          'CREATE DOMAIN "memo" AS text;', ""]
    for entry in tables:
        name, cols, idx = entry[:3]
        uniq = entry[3] if len(entry) > 3 else []
        lines.append(f"CREATE TABLE {q(name)} (")
        lines.append(",\n".join(col(c,k,f) for c,k,f in cols))
        lines.append(");")
        for i, ic in enumerate(idx):
            iname = "ix_" + name + "_" + "_".join(ic)
            lines.append(f"CREATE INDEX {q(iname)} ON {q(name)} ({', '.join(q(x) for x in ic)});")
        for ucol, cond in uniq:
            lines.append(f"-- Unique where given: any number of rows may leave it empty.")
            lines.append(f"CREATE UNIQUE INDEX {q('ux_' + name + '_' + ucol)} ON {q(name)} ({q(ucol)}) WHERE {cond};")
        lines.append("")
    return "\n".join(lines)

# Contains-searches over names and addresses (a part of a name typed at the counter) are served by a
# trigram index: SQLite's FTS5 trigram table kept in step by triggers, PostgreSQL's pg_trgm.
TRIGRAM = [("用户资料", ["名称", "地址"]), ("工程申请", ["名称", "地址"])]
# The desktop data file: every column of the register that the payment window, the search window
# and the pick list search for a part of.
DESKTOP_TRIGRAM = [("用户资料", ["名称", "单位", "有线编号", "地址", "电话", "宽带编号"])]

def sqlite_trigram(tables=TRIGRAM):
    # A trigger stays on one line: the script runner ends a statement at a line that ends in ";".
    lines = ["-- Trigram indexes of the contains-searches, kept in step with their tables by triggers."]
    for table, cols in tables:
        fts = table + "_trgm"
        cl = ", ".join(q(c) for c in cols)
        new = ", ".join("new." + q(c) for c in cols)
        old = ", ".join("old." + q(c) for c in cols)
        lines.append(f"CREATE VIRTUAL TABLE {q(fts)} USING fts5({cl}, content={q(table).replace(chr(34), chr(39))}, "
                     f"content_rowid='rowid', tokenize='trigram');")
        lines.append(f"CREATE TRIGGER {q(fts + '_ai')} AFTER INSERT ON {q(table)} BEGIN "
                     f"  INSERT INTO {q(fts)}(rowid, {cl}) VALUES (new.rowid, {new}); END;")
        lines.append(f"CREATE TRIGGER {q(fts + '_ad')} AFTER DELETE ON {q(table)} BEGIN "
                     f"  INSERT INTO {q(fts)}({q(fts)}, rowid, {cl}) VALUES ('delete', old.rowid, {old}); END;")
        lines.append(f"CREATE TRIGGER {q(fts + '_au')} AFTER UPDATE OF {cl} ON {q(table)} BEGIN "
                     f"  INSERT INTO {q(fts)}({q(fts)}, rowid, {cl}) VALUES ('delete', old.rowid, {old}); "
                     f"  INSERT INTO {q(fts)}(rowid, {cl}) VALUES (new.rowid, {new}); END;")
    lines.append("")
    return "\n".join(lines)

def pg_trigram():
    lines = ["-- Trigram indexes of the contains-searches.", "CREATE EXTENSION IF NOT EXISTS pg_trgm;"]
    for table, cols in TRIGRAM:
        for c in cols:
            lines.append(f"CREATE INDEX {q('tx_' + table + '_' + c)} ON {q(table)} USING gin ({q(c)} gin_trgm_ops);")
    lines.append("")
    return "\n".join(lines)

# The numbered keys (subscriber, receipt and work-order numbers) are looked up as ranges of one
# length in byte order: texts of one length compare as their numbers do only byte by byte. Each of
# these keys has an index on its length and then its text in byte order ("C" on PostgreSQL, whose
# primary keys follow the database's collation; SQLite compares texts byte by byte), so a look-up
# reads the keys of its length only, however many longer ones lie in its range. PostgreSQL:
# created by the main script; the upgrade script, whose statements may run again, gives them to a
# database made before them (tvdb upgrade-server; tvdb create-server runs it after the main script)
# and drops the byte-order indexes an earlier version made instead, which no look-up reads.
BYTE_ORDER_KEYS = [("用户资料", "户号"), ("收费资料", "收费编号"), ("工程申请", "工单编号")]
DESKTOP_BYTE_ORDER_KEYS = [("收费资料", "收费编号"), ("工程申请", "工单编号")]

def number_index(table, col, backend, again=False):
    collate = ' COLLATE "C"' if backend == "pg" else ""
    exists = "IF NOT EXISTS " if again else ""
    return f"CREATE INDEX {exists}{q('lx_' + table + '_' + col)} ON {q(table)} (length({q(col)}), {q(col)}{collate});"

def number_indexes(keys, backend):
    lines = ["-- The numbered keys by length, then in byte order, for the look-up of free numbers."]
    lines += [number_index(t, c, backend) for t, c in keys]
    lines.append("")
    return "\n".join(lines)

def pg_upgrade():
    lines = ["-- PostgreSQL: what a database made by an earlier version lacks. Applied after postgres-main.sql",
             "-- by tvdb create-server and on its own by tvdb upgrade-server; every statement may run again.",
             "",
             "-- The numbered keys by length, then in byte order, for the look-up of free numbers; the",
             "-- byte-order indexes an earlier version made in their place are read by nothing."]
    for table, col in BYTE_ORDER_KEYS:
        lines.append(number_index(table, col, "pg", again=True))
    for table, col in BYTE_ORDER_KEYS:
        lines.append(f"DROP INDEX IF EXISTS {q('cx_' + table + '_' + col)};")
    lines.append("")
    return "\n".join(lines)

import sys
d = sys.argv[1]
hs = "-- SQLite schema. Declared types use the shared kind vocabulary; CHECK constraints make SQLite refuse\n-- what the server refuses: \"len:\" a text longer than its column, \"kind:\" a value of the wrong kind\n-- (dates must be yyyy-MM-dd, date-times yyyy-MM-dd HH:mm:ss).\n"
hp = "-- PostgreSQL schema. Every identifier is double-quoted, so names keep their case.\n"
open(f"{d}/sqlite-main.sql","w").write(script(main, sqlite_col, "sq", hs) + "\n" + sqlite_trigram() + "\n"
                                        + number_indexes(BYTE_ORDER_KEYS, "sq"))
hp2 = hs + """
-- PrintSetup: the page setup of each printed list, one row per list title.
--   Title         the list's print title (key)
--   PaperSize     paper name as QPageSize knows it ("A4", "B5", ...); empty: the printer's default
--   Orientation   0 portrait, 1 landscape
--   Margin*       page margins in millimetres
--   FontName, FontSize (points), FontBold, FontItalic: the grid's font
--   HeaderLines, FooterLines: extra header and footer lines, separated by line feeds
"""
open(f"{d}/sqlite-print.sql","w").write(script(printdb, sqlite_col, "sq", hp2))
hd = hs + "-- The desktop data file TV.Dat.\n"
open(f"{d}/sqlite-desktop.sql","w").write(script(desktop, sqlite_col, "sq", hd) + "\n" + desktop_triggers()
                                           + "\n" + sqlite_trigram(DESKTOP_TRIGRAM) + "\n"
                                           + number_indexes(DESKTOP_BYTE_ORDER_KEYS, "sq"))
open(f"{d}/postgres-main.sql","w").write(script(main, pg_col, "pg", hp) + "\n" + pg_trigram() + "\n"
                                          + number_indexes(BYTE_ORDER_KEYS, "pg"))
open(f"{d}/postgres-upgrade.sql","w").write(pg_upgrade())

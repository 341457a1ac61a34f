-- SQLite schema. Declared types use the shared kind vocabulary; CHECK constraints make SQLite refuse
-- what the server refuses: "len:" a text longer than its column, "kind:" a value of the wrong kind
-- (dates must be yyyy-MM-dd, date-times yyyy-MM-dd HH:mm:ss).

-- PrintSetup: the page setup of each printed list, one row per list title.
--   Title         the list's print title (key)
--   PaperSize     paper name as QPageSize knows it ("A4", "B5", ...); empty: the printer's default
--   Orientation   0 portrait, 1 landscape
--   Margin*       page margins in millimetres
--   FontName, FontSize (points), FontBold, FontItalic: the grid's font
--   HeaderLines, FooterLines: extra header and footer lines, separated by line feeds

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

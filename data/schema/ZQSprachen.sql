-- Language database "_ZQSprachen.mdb": the texts of windows, modules and classes, one pair of
-- columns per language. Shipped unencrypted and opened read-only.

CREATE TABLE tblSprachen (
    Formular VARCHAR(255) COLLATE JETTEXT,
    ControlTyp VARCHAR(255) COLLATE JETTEXT,
    ControlName VARCHAR(255) COLLATE JETTEXT,
    ControlIndex INTEGER,
    "1031_LabelText" LONGTEXT COLLATE JETTEXT,
    "1031_ToolTipText" LONGTEXT COLLATE JETTEXT,
    "1033_LabelText" LONGTEXT COLLATE JETTEXT,
    "1033_ToolTipText" LONGTEXT COLLATE JETTEXT
);
CREATE INDEX tblSprachen_Formular ON tblSprachen (Formular, ControlTyp);

PRAGMA user_version = 1;

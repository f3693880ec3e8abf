#pragma once
// The small modal editor of a free SQL condition, shared by the main window's SQL search and the
// play-log window. It neither checks nor changes the text; the window that runs it does. The
// last confirmed text is remembered per user and offered when the editor is made.
#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

class frmSQLEingabe : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString SetzeSQLString READ HoleSQLString WRITE SetzeSQLString)
    Q_PROPERTY(QString HoleSQLString READ HoleSQLString)
public:
    explicit frmSQLEingabe(QWidget* parent = nullptr);

    void SetzeSQLString(const QString& text);
    QString HoleSQLString() const;
    void SetzeStrings() {}

    void OK();
    void Abbrechen();
    QPlainTextEdit* TextBox() const { return txtSQLFilterString_; }
    QString Text(int n) const { return texte_.value(n); }

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void reject() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QStringList texte_;
    QPlainTextEdit* txtSQLFilterString_;
    QPushButton* cndAktion_[2];
    bool schliesst_ = false;
};

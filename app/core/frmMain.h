#pragma once
// The main window. For now the frame only: title and the status-bar panel "Meldung"; closing
// it logs the exit and releases the database.
#include <QMainWindow>

class QLabel;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* meldung_;
};

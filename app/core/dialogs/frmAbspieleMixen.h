#pragma once
// The dialog that gives every title a new random last-play time. One button drives it through
// its states: start, running (a click cancels), close.
#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class AbspieleMischer;
class QLabel;
class QProgressBar;
class QPushButton;

class frmAbspieleMixen : public QDialog {
    Q_OBJECT
public:
    enum class Zustand { Start, Laeuft, Schliessen };

    explicit frmAbspieleMixen(QWidget* parent = nullptr);
    ~frmAbspieleMixen() override;

    void SetzeStrings() {}

    Zustand AktuellerZustand() const { return zustand_; }
    QPushButton* cmdBut() const { return but_; }
    QProgressBar* ProgressBar1() const { return fortschritt_; }
    QLabel* lblHinweis() const { return hinweis_; }
    // Titles per transaction (tests make it small to cancel between batches).
    void SetzeStapel(int stapel) { stapel_ = stapel; }
    // Called between batches while a run goes on (tests click there).
    void SetzeZwischenschritt(std::function<void()> f) { zwischen_ = std::move(f); }

    void cmdBut_Click();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Lauf();
    void SetzeZustand(Zustand z);

    QStringList texte_;
    QLabel* hinweis_;
    QPushButton* but_;
    QProgressBar* fortschritt_;
    Zustand zustand_ = Zustand::Start;
    std::unique_ptr<AbspieleMischer> mischer_;
    std::function<void()> zwischen_;
    int stapel_ = 1000;
    bool schliessenNachLauf_ = false;
};

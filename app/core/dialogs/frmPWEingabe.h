#pragma once
// Asks for the delete password. "hab's vergessen!" asks the security question; after the right
// answer the user sets a new password (the old one is never shown).
#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;

class frmPWEingabe : public QDialog {
    Q_OBJECT
public:
    explicit frmPWEingabe(QWidget* parent = nullptr);
    void SetzeStrings() {}

    QString Eingabe() const;
    QLineEdit* txtPW() const { return txtPW_; }
    void cmdErsatzFrage_Click();

    // Tests replace the question's input box (none = cancelled) and the new-password dialog.
    using Frage = std::function<std::optional<QString>(const QString& prompt, const QString& titel)>;
    void SetzeFrage(Frage frage) { frage_ = std::move(frage); }
    void SetzeNeuesPasswort(std::function<bool()> neu) { neu_ = std::move(neu); }

private:
    QLineEdit* txtPW_;
    Frage frage_;
    std::function<bool()> neu_;
};

#include "grids/Zwischenablage.h"

#include <QClipboard>
#include <QGuiApplication>

#include <stdexcept>

namespace grids {

namespace {

class Systemablage : public Zwischenablage {
public:
    QString Text() const override
    {
        QClipboard* c = QGuiApplication::clipboard();
        return c ? c->text() : QString();
    }
    void SetzeText(const QString& text) override
    {
        QClipboard* c = QGuiApplication::clipboard();
        if (!c)
            throw std::runtime_error("no clipboard");
        c->clear();
        c->setText(text);
        // A clipboard that did not take the text must not let a cut go on.
        if (c->text() != text)
            throw std::runtime_error("the clipboard did not take the text");
    }
};

Zwischenablage* g_ablage = nullptr;

} // namespace

Zwischenablage& AktuelleZwischenablage()
{
    static Systemablage system;
    return g_ablage ? *g_ablage : system;
}

void SetzeZwischenablage(Zwischenablage* z) { g_ablage = z; }

} // namespace grids

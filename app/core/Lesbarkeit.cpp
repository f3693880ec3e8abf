/*
 * Computes the relative luminance and contrast ratio of colours, and moves a text colour towards
 * black or white until it reaches kMindestkontrast on a ground. At start-up it uses this to
 * rewrite the palette's disabled text colours. MachGrauLesbar runs from a zero-delay timer queued
 * by the startup function, so it acts once the event loop runs, after the application's palette is
 * in place.
 */
#include "core/Lesbarkeit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPalette>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace Lesbarkeit {

double Leuchtdichte(const QColor& c)
{
    // Linearises one sRGB channel in 0..1: the low end is a straight line and the rest a 2.4 power
    // curve.
    const auto linear = [](double s) { return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double Kontrast(const QColor& a, const QColor& b)
{
    const double la = Leuchtdichte(a), lb = Leuchtdichte(b);
    // The 0.05 added on both sides keeps black from dividing by zero; black on white gives 1.05 /
    // 0.05 = 21, the largest ratio.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Lesbar(const QColor& text, const QColor& grund)
{
    const QColor ziel = Leuchtdichte(grund) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
    QColor c = text;
    // Each step blends from the original text, not from the last result, by t = step/20; the loop
    // stops at the first blend that reaches the minimum, and at step 20 the colour is the target
    // itself.
    for (int schritt = 1; schritt <= 20 && Kontrast(c, grund) < kMindestkontrast; ++schritt) {
        const double t = schritt / 20.0;
        c = QColor::fromRgbF(text.redF() + (ziel.redF() - text.redF()) * t, text.greenF() + (ziel.greenF() - text.greenF()) * t,
                             text.blueF() + (ziel.blueF() - text.blueF()) * t);
    }
    return c;
}

void MachGrauLesbar()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QPalette p = QApplication::palette();
    for (QPalette::ColorRole rolle : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        // The grounds a greyed text of that kind lies on: the window and, a shade darker, a group
        // box's frame; the buttons' face; the boxes' field.
        const QColor grund = rolle == QPalette::ButtonText ? p.color(QPalette::Active, QPalette::Button)
                             : rolle == QPalette::Text     ? p.color(QPalette::Disabled, QPalette::Base)
                                                           : p.color(QPalette::Active, QPalette::Window);
        QColor grau = p.color(QPalette::Disabled, rolle);
        // Each ground takes the previous result as its text, so the grey is adjusted ground by
        // ground.
        for (const QColor& g : {grund, grund.darker(112), p.color(QPalette::Active, QPalette::Window).darker(112)})
            grau = Lesbar(grau, g);
        if (grau != p.color(QPalette::Disabled, rolle))
            p.setColor(QPalette::Disabled, rolle, grau);
    }
    QApplication::setPalette(p);
}

} // namespace Lesbarkeit

namespace {

// Once the application has its style and its palette, before its first window shows.
void LesbarkeitBeimStart()
{
    QTimer::singleShot(0, QCoreApplication::instance(), [] { Lesbarkeit::MachGrauLesbar(); });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(LesbarkeitBeimStart)

#pragma once
// Tests of widgets need the process's one application object; the first suite makes it.
#include <gtest/gtest.h>

#include <QApplication>

class MitAnwendung : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_common";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
};

#include "ModalDriver.h"

#include <QDialog>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

TEST(ModalDriver, GivesUpWithAFailureWhenNoDialogShowsInTime)
{
    bool acted = false;
    EXPECT_NONFATAL_FAILURE(
        {
            whenModalShown([&acted](QWidget *) { acted = true; }, 100ms);
            QTest::qWait(400);
        },
        "no modal dialog appeared within 100 ms");

    // A dialog that shows afterwards is not touched: the driver is gone.
    QDialog later;
    QTimer::singleShot(50, &later, &QDialog::reject);
    later.exec();
    EXPECT_FALSE(acted);
}

} // namespace

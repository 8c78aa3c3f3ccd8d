#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTimer>

#include "SystemDialogs.h"

namespace {
// A question asked before its window is shown (as at start-up) appears in the middle of the
// screen, not over the hidden window's place.
TEST(SystemDialogsTest, ABoxForAHiddenWindowIsCentredOnTheScreen) {
  QWidget hidden;
  hidden.setGeometry(0, 0, 200, 150);
  QRect shown;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    shown = box->frameGeometry();
    box->done(QDialog::Rejected);
  });
  poll.start();
  const auto answer = SystemDialogs::Message(
      &hidden, {"Confirm", "Your COM port has not been set up.", SystemDialogs::TButtons::YesNo,
                SystemDialogs::TIcon::Question});
  poll.stop();
  EXPECT_EQ(answer, SystemDialogs::TResult::No);
  ASSERT_TRUE(shown.isValid());
  const QPoint offCentre =
      shown.center() - QGuiApplication::primaryScreen()->availableGeometry().center();
  EXPECT_LE(offCentre.manhattanLength(), 40) << shown.x() << "," << shown.y();
}
}  // namespace

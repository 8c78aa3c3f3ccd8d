#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTimer>

#include <QTest>

#include "ModalDialogs.h"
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

// Once a modal window has gone, the window manager may leave no window active: the window
// that was active when it opened asks to be again, after a message box, a file dialog and one
// of the program's own dialogs alike.
TEST(SystemDialogsTest, TheWindowActiveBeforeADialogIsActiveAfterIt) {
  QWidget window;
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTimer poll;
  poll.setInterval(10);
  int closed = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || QApplication::activeWindow() != box) return;
    box->done(QDialog::Rejected);
    ++closed;
  });
  poll.start();
  const std::function<void()> shows[] = {
      [&] {
        SystemDialogs::Message(&window, {"Norbex", "Nothing to see."});
      },
      [&] {
        SystemDialogs::TFileRequest request;
        SystemDialogs::ChooseFile(&window, request);
      },
      [&] {
        QDialog own(&window);
        ModalDialogs::Execute(own);
      },
  };
  for (const auto& show : shows) {
    const int before = closed;
    show();
    EXPECT_EQ(closed, before + 1) << "the dialog was active while it was shown";
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 1000))
        << closed;
  }
}
}  // namespace

/*
 * Sends fixed sample requests through the shared notification facade. Sending and removing use the
 * same identifier, so Remove names the very notification Send asked for, while the badge is set
 * and cleared by separate calls.
 */
#include "CommonLibrary/NotificationTest.h"

#include "CommonLibrary/Notification.h"

namespace CommonLibrary {

void NotificationTest::RequestAuthorization() {
    Notification::Instance().RequestAuthorization();
}

void NotificationTest::Send() {
    Notification::Instance().Send(IDENTIFIER, 1, "Test notification", "This is a test notification.", 3,
                                  "first_week_notification_a", "jpg");
    Notification::Instance().SetBadgeCount(1);
}

void NotificationTest::Remove() {
    Notification::Instance().Remove({IDENTIFIER});
}

void NotificationTest::ResetBadgeCount() {
    Notification::Instance().SetBadgeCount(0);
}

}  // namespace CommonLibrary

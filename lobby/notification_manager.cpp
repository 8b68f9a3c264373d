/*
 * Fills the notifications panel from the backend and opens a picture when a row is tapped.
 * Enabling the panel starts ShowNotifications, which posts the stored user id and token, drops the
 * old rows once a reply is in, and then makes one copy of the template per entry. Each row's
 * button carries its own picture name into GetImage, which downloads the sprite before opening the
 * popup. The row list is shared state: it is what the next fill uses to find and destroy the rows
 * of this one.
 */
#include "lobby/notification_manager.h"

#include <array>
#include <utility>

#include "engine/core/log.h"
#include "engine/text/date_time.h"
#include "engine/text/format.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "foundation/api_manager.h"
#include "foundation/common_util.h"
#include "foundation/configuration.h"
#include "foundation/image_util.h"
#include "foundation/loader_util.h"
#include "lobby/list_rows.h"
#include "lobby/records/account_records.h"

namespace Quillnet {
namespace {

void SetChildLabel(engine::GameObject* row, int child, const std::string& text) {
    // The child count is tested first, so a template with too few children costs a log line and
    // one missing label while the rest of the row is still filled.
    engine::Transform* t = row->transform()->childCount() > child ? row->transform()->getChild(child) : nullptr;
    if (auto* label = t ? t->gameObject()->getComponent<engine::Text>() : nullptr)
        label->setText(text);
    else
        engine::Log::error("Notification row without a label on child " + std::to_string(child));
}

}  // namespace

void NotificationManager::onEnable() { startTask(ShowNotifications(), "notifications"); }

void NotificationManager::remapReferences(const engine::Remap& remap) {
    remap(notificationrow);
    remap(parent);
    remap(NOdata);
    remap(notificationbannerimg);
    // Emptied, not remapped: entries kept here would be destroyed by the next ClearRows, although
    // this component did not make them.
    notificationrows.clear();
}

void NotificationManager::ClearRows() { DestroyRows(notificationrows); }

engine::Task<void> NotificationManager::ShowNotifications() {
    CommonUtil::CheckLog("+ API-Call + profile");
    FormData form{{"user_id", Configuration::GetId()}, {"token", Configuration::GetToken()}};
    // A missing client throws here, before ClearRows, so the rows of the previous fill stay on
    // screen.
    ResponseDataNotification reply =
        co_await Backend().Post<ResponseDataNotification>(Configuration::Get_Notification, std::move(form));
    // Cleared after the wait, not before it. No further wait follows, so when two loads overlap,
    // the later reply replaces the earlier rows whole and the lists never mix.
    ClearRows();
    if (reply.code != 200) {
        if (engine::GameObject* empty = NOdata.get()) empty->setActive(true);
        if (LoaderUtil* loader = LoaderUtil::instance.get()) loader->ShowToast(reply.message);
        co_return;
    }
    // A successful reply without a list counts as an empty one and shows the NOdata object.
    const std::vector<Notifications> rows = reply.notification.value_or(std::vector<Notifications>{});
    if (engine::GameObject* empty = NOdata.get()) empty->setActive(rows.empty());
    engine::GameObject* rowTemplate = notificationrow.get();
    if (!rowTemplate) {
        if (!rows.empty()) engine::Log::error("Notifications panel without a row template: no rows made");
        co_return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Notifications& n = rows[i];
        engine::GameObject* row = engine::instantiate(rowTemplate, parent.get());
        // Switched on explicitly, so the template itself can stay inactive in the scene.
        row->setActive(true);
        // Row numbers start at 1 while i starts at 0.
        SetChildLabel(row, 1, engine::formatInvariant("{0}", i + 1));
        SetChildLabel(row, 2, n.msg);
        SetChildLabel(row, 3, FormatDateTime(n.added_date));
        CommonUtil::CheckLog("+ notification image " + n.image);
        CommonUtil::CheckLog("+ notification image 2 " + n.image);
        // The picture name is copied into the listener because n refers to the local list, which
        // is gone by the time of a tap.
        if (auto* button = row->getComponent<engine::Button>())
            button->onClick.addListener(this, [this, image = n.image] { startTask(GetImage(image), "notification picture"); });
        notificationrows.emplace_back(row);
    }
}

engine::Task<void> NotificationManager::GetImage(std::string image) {
    ImageUtil::SpriteRef sprite =
        co_await ImageUtil::GetSpriteByName(Configuration::NotificationBannerImage, std::move(image));
    // Looked up after the download, since the popup may have been destroyed during the wait.
    engine::GameObject* popup = notificationbannerimg.get();
    if (!popup) co_return;
    engine::Transform* first = popup->transform()->childCount() > 0 ? popup->transform()->getChild(0) : nullptr;
    engine::Transform* inner = first && first->childCount() > 0 ? first->getChild(0) : nullptr;
    if (auto* picture = inner ? inner->gameObject()->getComponent<engine::Image>() : nullptr)
        picture->setSprite(std::move(sprite));
    else
        engine::Log::error("Notification picture popup without its image");
    // Opened last, so the picture of an earlier tap is not shown while the new one loads. It opens
    // even when the image component was not found.
    popup->setActive(true);
}

std::string NotificationManager::GetMonthAbbreviation(int month) {
    static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Guards the array: month 0 would turn into a huge unsigned index.
    if (month < 1 || month > 12) return {};
    return kMonths[static_cast<std::size_t>(month - 1)];
}

std::string NotificationManager::FormatDateTime(std::string_view timestamp) {
    const std::optional<engine::DateTime> when =
        engine::DateTime::parseExact(timestamp, "yyyy-MM-dd HH:mm:ss", engine::Culture::invariant());
    if (!when) {
        // Only the length of the unreadable text goes into the log.
        engine::Log::error("Notification date does not read as yyyy-MM-dd HH:mm:ss (" +
                           std::to_string(timestamp.size()) + " characters)");
        return std::string(kInvalidDate);
    }
    const int hour = when->hour();
    // Hours 0 and 12 both leave remainder 0 and show as 12, told apart by AM and PM; hour 15 gives
    // 3 with PM. The year is cut the same way: one ending in 07 leaves 7, padded to 07 by the
    // format.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    return engine::formatInvariant("{0:00}-{1}-{2:00}\n{3:00}:{4:00} {5}", when->day(),
                                   GetMonthAbbreviation(when->month()), when->year() % 100, hour12, when->minute(),
                                   hour >= 12 ? "PM" : "AM");
}

}  // namespace Quillnet

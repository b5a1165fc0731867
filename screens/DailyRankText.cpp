#include "screens/DailyRankText.h"

#include "applib/Idioma.h"
#include "applib/Tags.h"
#include "core/TextReplace.h"

namespace screens {

using platform::gameservices::OnlineServices;

void DailyRankText::start() {
    if (engine::ui::Text* t = TextRank.get())
        t->setText(applib::Idioma::getText(applib::tags::loading));
    load();
    // A result still on its way (a daily just solved, or sent while offline) moves the rank:
    // read again once it is on the service.
    (void)OnlineServices::whenOutboxSent([self = engine::Ref<DailyRankText>(this)] {
        if (DailyRankText* me = self.get())
            me->load();
    });
}

void DailyRankText::load() {
    OnlineServices::loadDailyRank(day, [self = engine::Ref<DailyRankText>(this)](const OnlineServices::DailyRank& r) {
        if (DailyRankText* me = self.get())
            if (engine::ui::Text* t = me->TextRank.get())
                t->setText(textOf(r));
    });
}

std::string DailyRankText::textOf(const OnlineServices::DailyRank& rank) {
    if (rank.outcome != OnlineServices::LoadOutcome::Loaded)
        return applib::Idioma::getText(applib::tags::dailyRankOffline);
    if (!rank.rank)
        return applib::Idioma::getText(applib::tags::dailyRankNone);
    std::string text = applib::Idioma::getText(applib::tags::dailyRank);
    text = core::replaceAll(text, "{n}", std::to_string(*rank.rank));
    return core::replaceAll(text, "{total}", std::to_string(rank.players));
}

} // namespace screens

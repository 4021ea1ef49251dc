#pragma once
// The one door through which the game reports usage: named events with zero,
// one, two or many parameters, sent every time or once per install; the
// revenue of each shown ad; user-profile attributes and counters; and the two
// events of every app start.
//
// Once-events already sent are kept in the preference "USED_EVENTS" as
// {"EventsName":[...]}; the list is saved as soon as it grows, so a restart
// never sends one again. Records go to an engine analytics sink (the desktop
// back end unless a test sets another). The application key is a scene
// setting handed to the sink; it is never logged.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/single_instance.h"
#include "engine/core/value.h"
#include "engine/platform/ads.h"
#include "engine/platform/analytics.h"

namespace VRAX {

// The names of once-events already sent, in the order they were first sent.
struct UsedEventsList {
    YUVO_RECORD(UsedEventsList)
    std::vector<std::string> EventsName;

    bool Contains(std::string_view name) const;
    // {"EventsName":["Game_First_Open"]}
    std::string ToJson() const;
    // None when the text is not such an object (any other shape, or an entry
    // that is not a string).
    static std::optional<UsedEventsList> FromJson(std::string_view text);
};

class CollectAnalytics : public engine::Behaviour, public engine::SingleInstance<CollectAnalytics> {
    YUVO_COMPONENT(CollectAnalytics, engine::Behaviour)
public:
    enum class CollectType { Once = 0, Infinity = 1 };
    enum class AttributeType { Bool = 0, Number = 1, String = 2, CounterInt = 3, CounterFloat = 4 };
    // Parameters in the caller's order.
    using Params = std::vector<std::pair<std::string, engine::Value>>;

    static constexpr const char* kUsedEventsKey = "USED_EVENTS";
    static constexpr const char* kFirstAppOpenKey = "FIRST_APP_OPEN";
    static constexpr const char* kAppOpenTotalKey = "APP_OPEN_TOTAL";

    // The registered collector; logs "[CollectAnalytics] error!" when none.
    static CollectAnalytics* Instance();

    UsedEventsList usedEventsLists;
    bool collectAdRevenue = true;
    std::string TellioApiKey;  // the service's application key (scene setting)
    std::string endpointUrl;   // HTTP endpoint of the service; empty: the local file only

    // Loads the once-sent list, switches the collector's object on and
    // activates the sink.
    void Initialize();

    void LogEvent(const std::string& eventName, bool sendImmediately, CollectType collectType);
    // The value goes out as a JSON string of its text form ("" for none).
    void LogEvent(const std::string& eventName, const std::string& paramName, const engine::Value& param,
                  bool sendImmediately, CollectType collectType);
    // Numbers as JSON numbers, booleans as booleans, the rest as strings.
    void LogEvent(const std::string& eventName, const std::string& param1Name, const engine::Value& param1,
                  const std::string& param2Name, const engine::Value& param2, bool sendImmediately,
                  CollectType collectType);
    void LogEvent(const std::string& eventName, const Params& params, bool sendImmediately,
                  CollectType collectType);

    void AdRevenueLogEvent(const std::string& adNetwork, double money, const std::string& currency,
                           const std::string& adId, engine::AdKind adType);
    // The amount as whole millionths; the precision text is not carried by our sinks.
    void AdRevenueLogEvent(const std::string& adNetwork, long long micros, const std::string& precision,
                           const std::string& currency, const std::string& adId, engine::AdKind adType);

    // The value must be of the attribute's kind (a bool, an int, a string, an
    // int, a float); another kind raises engine::ValueError.
    void LogUserCustomAttribute(const std::string& attribute, const engine::Value& value,
                                AttributeType attributeType);

    // After 1.2 s of game time: "Game_First_Open" once, then "Game_Open" with
    // the open number on every later start.
    void SendGameStartAnalytic();

    // The sink records go to; made on first use unless set.
    engine::AnalyticsSink& Sink();
    void SetSink(std::unique_ptr<engine::AnalyticsSink> sink);

    void Update() override;

private:
    // False when a once-event was sent before; otherwise records it.
    bool PassOnce(const std::string& eventName, CollectType collectType);
    void Send(engine::AnalyticsEvent event, bool sendImmediately);
    engine::Routine GameStartRoutine();

    std::unique_ptr<engine::AnalyticsSink> sink_;
};

// The text form a parameter value is sent in: "True"/"False", invariant
// numbers, strings as they are, "" for none.
std::string AnalyticsValueText(const engine::Value& v);

}  // namespace VRAX

/*
 * Turns the game's event, ad revenue and profile calls into records for an engine analytics sink.
 * The LogEvent forms pass through PassOnce, which drops a once-event already in the stored list,
 * and then hand the built event to Send. Initialize has to run before the first once-event: it
 * replaces the list in memory with the stored one, while PassOnce writes the whole list in memory
 * back. The sink is made on first use from endpointUrl, so a later change of that field has no
 * effect on it. The start-up routine keeps two preferences of its own beside the list.
 */
#include "foundation/analytics/collect_analytics.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/paths.h"
#include "engine/io/prefs.h"
#include "engine/io/text_forms.h"

namespace VRAX {

namespace {
using json = nlohmann::ordered_json;

// Event names come from scenes and level data: in a log line their control
// characters (line breaks above all) and backslashes are written escaped, so
// a name can never start a line of its own. U+0085, U+2028 and U+2029 count
// as line breaks too.
std::string LogSafe(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Past the end both look-aheads read as 0, which matches no sequence below, so a character
        // cut off at the end of the text is copied byte by byte.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        const auto third = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0;
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            // The named escapes are tested first because those bytes are below 0x20 too. The rest
            // get two hex digits: 0x1b gives 0x1b >> 4 = 1 and 0x1b & 15 = 11, written \x1b.
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {  // C1 controls
            out += "\\u00";
            out += hex[next >> 4];
            out += hex[next & 15];
            ++i;
        } else if (c == 0xe2 && next == 0x80 && (third == 0xa8 || third == 0xa9)) {
            // The UTF-8 forms are e2 80 a8 and e2 80 a9. Two steps here and one from the loop pass
            // all three bytes.
            out += third == 0xa8 ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A parameter value of the two-parameter and map forms.
engine::AnalyticsValue TypedValue(const engine::Value& v) {
    switch (v.kind()) {
        case engine::ValueKind::Bool: return v.AsBool();
        case engine::ValueKind::Int: return static_cast<long long>(v.AsInt());
        case engine::ValueKind::Float: {
            // Through the float's shortest invariant text, so 0.1f is sent as 0.1.
            float f = v.AsFloat();
            // JSON has no number for NaN or infinity, so these go out as text.
            if (!std::isfinite(f)) return engine::text::FormatFloat(f);
            // Widening 0.1f directly would give about 0.10000000149; reading its text "0.1" back
            // gives the double nearest to 0.1.
            return std::stod(engine::text::FormatFloat(f));
        }
        default: return AnalyticsValueText(v);
    }
}

// Any kind other than Rewarded is reported as interstitial.
std::string AdTypeName(engine::AdKind k) { return k == engine::AdKind::Rewarded ? "rewarded" : "interstitial"; }

}  // namespace

// ---- once-sent list

bool UsedEventsList::Contains(std::string_view name) const {
    for (const auto& n : EventsName)
        if (n == name) return true;
    return false;
}

std::string UsedEventsList::ToJson() const {
    json j = json::object();
    j["EventsName"] = EventsName;
    // No indentation, and bytes that are not valid UTF-8 become U+FFFD; the library's default
    // handler would throw on them.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<UsedEventsList> UsedEventsList::FromJson(std::string_view text) {
    // With exceptions off, malformed text comes back as a discarded value, which the next line
    // turns into no result.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    UsedEventsList out;
    auto it = j.find("EventsName");
    // A missing or null list counts as empty, not as damaged: {} gives a list without names.
    if (it == j.end() || it->is_null()) return out;
    if (!it->is_array()) return std::nullopt;
    for (const auto& e : *it) {
        // One entry of another type rejects the whole text; no partial list is returned.
        if (!e.is_string()) return std::nullopt;
        out.EventsName.push_back(e.get<std::string>());
    }
    return out;
}

std::string AnalyticsValueText(const engine::Value& v) {
    switch (v.kind()) {
        case engine::ValueKind::None: return {};
        case engine::ValueKind::Bool: return engine::text::FormatBool(v.AsBool());
        case engine::ValueKind::Int: return engine::text::FormatInt(v.AsInt());
        case engine::ValueKind::Float: return engine::text::FormatFloat(v.AsFloat());
        case engine::ValueKind::String: return v.AsString();
        case engine::ValueKind::Vector3: return engine::text::FormatVector3(v.AsVector3());
        case engine::ValueKind::Vector2: return engine::text::FormatVector2(v.AsVector2());
        case engine::ValueKind::Object: {
            engine::Object* o = v.AsObject();
            // dynamic_cast on a null pointer gives null, so an empty object reference falls
            // through both tests and yields "".
            if (auto* go = dynamic_cast<engine::GameObject*>(o)) return go->name();
            if (auto* c = dynamic_cast<engine::Component*>(o)) return c->name();
            return {};
        }
        default: return v.DebugText();
    }
}

// ---- collector

CollectAnalytics* CollectAnalytics::Instance() {
    // Naming the base class here keeps the function from calling itself. The result is still null
    // after the error is logged, so callers must check it.
    CollectAnalytics* instance = SingleInstance::Instance();
    if (!instance) engine::Log::Error("[CollectAnalytics] error!");
    return instance;
}

engine::AnalyticsSink& CollectAnalytics::Sink() {
    if (!sink_) sink_ = engine::MakeDesktopAnalytics((engine::Paths::DataHome() / "yuvo").string(), endpointUrl);
    return *sink_;
}

// Replacing the sink destroys the old one, so a reference taken earlier from Sink() must not be
// used any more. Passing null makes the next Sink() call build the desktop back end again. A sink
// set after Initialize is not activated here.
void CollectAnalytics::SetSink(std::unique_ptr<engine::AnalyticsSink> sink) { sink_ = std::move(sink); }

void CollectAnalytics::Initialize() {
    std::string stored = engine::PlayerPrefs::GetString(kUsedEventsKey, "");
    if (stored.empty()) {
        usedEventsLists = {};
    } else if (auto list = UsedEventsList::FromJson(stored)) {
        usedEventsLists = std::move(*list);
    } else {
        // Only this collector writes the list; a damaged one must not stall
        // the start-up. Start again from an empty list and store that.
        engine::Log::Warning("[CollectAnalytics] the stored once-sent event list is damaged; it starts empty");
        usedEventsLists = {};
        engine::PlayerPrefs::SetString(kUsedEventsKey, usedEventsLists.ToJson());
        engine::PlayerPrefs::Save();
    }

    gameObject()->SetActive(true);

    engine::AnalyticsSettings settings;
    settings.appKey = TellioApiKey;
    settings.crashReporting = true;
    settings.dataSending = true;
    settings.sessionTimeoutSeconds = 300;
    settings.locationTracking = false;
    settings.sdkLogging = false;
    settings.firstActivationAsUpdate = false;
    // Activates whichever sink is in place at this moment and builds the desktop one if none is,
    // so a replacement has to be set before Initialize.
    Sink().Activate(settings);
}

// Asking changes the answer: the first call for a once-event records it and returns true, the next
// returns false. Each event must therefore pass through here exactly once.
bool CollectAnalytics::PassOnce(const std::string& eventName, CollectType collectType) {
    if (collectType != CollectType::Once) return true;
    if (usedEventsLists.Contains(eventName)) return false;
    usedEventsLists.EventsName.push_back(eventName);
    // The list is saved before the caller sends the event. A crash in between loses that event
    // instead of sending it twice.
    engine::PlayerPrefs::SetString(kUsedEventsKey, usedEventsLists.ToJson());
    engine::PlayerPrefs::Save();
    return true;
}

void CollectAnalytics::Send(engine::AnalyticsEvent event, bool sendImmediately) {
    engine::AnalyticsSink& sink = Sink();
    sink.SendEvent(event);
    // The flush comes after SendEvent so that it covers this event too.
    if (sendImmediately) sink.Flush();
}

void CollectAnalytics::LogEvent(const std::string& eventName, bool sendImmediately, CollectType collectType) {
    if (!PassOnce(eventName, collectType)) return;
    // Only the log line gets the escaped name; the sink receives the name as it was given.
    if (collectType == CollectType::Once) engine::Log::Info("Send Once Analytic Event: " + LogSafe(eventName));
    Send({eventName, {}}, sendImmediately);
}

void CollectAnalytics::LogEvent(const std::string& eventName, const std::string& paramName,
                                const engine::Value& param, bool sendImmediately, CollectType collectType) {
    if (!PassOnce(eventName, collectType)) return;
    // Always a string, numbers included; the sink's JSON writer escapes it.
    Send({eventName, {{paramName, AnalyticsValueText(param)}}}, sendImmediately);
}

void CollectAnalytics::LogEvent(const std::string& eventName, const std::string& param1Name,
                                const engine::Value& param1, const std::string& param2Name,
                                const engine::Value& param2, bool sendImmediately, CollectType collectType) {
    // PassOnce is left to the map form. Calling it here as well would record the name first and
    // make the second check drop the event. Two equal parameter names end up as one parameter
    // holding param2.
    LogEvent(eventName, Params{{param1Name, param1}, {param2Name, param2}}, sendImmediately, collectType);
}

void CollectAnalytics::LogEvent(const std::string& eventName, const Params& params, bool sendImmediately,
                                CollectType collectType) {
    if (!PassOnce(eventName, collectType)) return;
    engine::AnalyticsEvent e{eventName, {}};
    for (const auto& [name, value] : params) {
        // A repeated name keeps its first place and takes the last value, as a map would.
        auto it = std::find_if(e.params.begin(), e.params.end(), [&](const auto& p) { return p.name == name; });
        // For a=1, b=2, a=3 the event carries a=3, b=2.
        if (it != e.params.end())
            it->value = TypedValue(value);
        else
            e.params.push_back({name, TypedValue(value)});
    }
    Send(std::move(e), sendImmediately);
}

void CollectAnalytics::AdRevenueLogEvent(const std::string& adNetwork, double money, const std::string& currency,
                                         const std::string& adId, engine::AdKind adType) {
    // Checked before Sink(), so with revenue reporting off this call does not create a sink
    // either.
    if (!collectAdRevenue) return;
    engine::AdRevenueRecord r;
    r.network = adNetwork;
    r.amount = money;
    r.currency = currency;
    r.adId = adId;
    r.adType = AdTypeName(adType);
    Sink().SendAdRevenue(r);
}

void CollectAnalytics::AdRevenueLogEvent(const std::string& adNetwork, long long micros, const std::string&,
                                         const std::string& currency, const std::string& adId,
                                         engine::AdKind adType) {
    // Dividing as double keeps the fraction: 2500000 micros become 2.5. The collectAdRevenue
    // switch is tested in the form called here.
    AdRevenueLogEvent(adNetwork, static_cast<double>(micros) / 1e6, currency, adId, adType);
}

// The value is checked while the update is being built and the sink is reached only at the end, so
// a value of the wrong kind throws before anything is sent.
void CollectAnalytics::LogUserCustomAttribute(const std::string& attribute, const engine::Value& value,
                                              AttributeType attributeType) {
    engine::ProfileUpdate p;
    p.attribute = attribute;
    switch (attributeType) {
        case AttributeType::Bool:
            p.kind = engine::ProfileAttributeKind::Bool;
            p.value = value.AsBool();
            break;
        case AttributeType::Number:
            // The kind must be exactly Int; a float is refused even when it holds a whole number
            // such as 3.0.
            if (value.kind() != engine::ValueKind::Int) throw engine::ValueError("a Number attribute takes an int");
            p.kind = engine::ProfileAttributeKind::Number;
            p.value = static_cast<long long>(value.AsInt());
            break;
        case AttributeType::String:
            p.kind = engine::ProfileAttributeKind::String;
            p.value = value.AsString();
            break;
        case AttributeType::CounterInt:
            if (value.kind() != engine::ValueKind::Int) throw engine::ValueError("a CounterInt attribute takes an int");
            p.kind = engine::ProfileAttributeKind::CounterInt;
            p.value = static_cast<long long>(value.AsInt());
            break;
        case AttributeType::CounterFloat:
            if (value.kind() != engine::ValueKind::Float)
                throw engine::ValueError("a CounterFloat attribute takes a float");
            p.kind = engine::ProfileAttributeKind::CounterFloat;
            // For a finite float TypedValue returns a double rounded through its text, so 0.1f
            // counts as 0.1.
            p.value = std::get<double>(TypedValue(value));
            break;
        default:
            // An unknown type reports an empty profile update.
            p.attribute.clear();
            p.kind = engine::ProfileAttributeKind::String;
            p.value = std::string();
            break;
    }
    Sink().SendProfile(p);
}

void CollectAnalytics::SendGameStartAnalytic() { StartCoroutine(GameStartRoutine()); }

engine::Routine CollectAnalytics::GameStartRoutine() {
    co_await engine::WaitForSeconds(1.2f);
    using engine::PlayerPrefs;
    // On the first start the flag is 0: Game_First_Open goes out, the flag becomes 1 and the total
    // goes from its default 1 to 2. The second start sends Game_Open with open_number 2 and stores
    // 3, so the number sent is that of the current start.
    if (PlayerPrefs::GetInt(kFirstAppOpenKey, 0) != 0) {
        LogEvent("Game_Open", Params{{"open_number", PlayerPrefs::GetInt(kAppOpenTotalKey, 1)}}, true,
                 CollectType::Infinity);
    } else {
        // Once is a second guard beside the flag: if only the flag is lost, the stored list still
        // stops a repeat.
        LogEvent("Game_First_Open", true, CollectType::Once);
        PlayerPrefs::SetInt(kFirstAppOpenKey, 1);
    }
    // Raised after the event has read it; raising it earlier would make open_number one too high.
    // The Save below also covers the flag.
    PlayerPrefs::SetInt(kAppOpenTotalKey, PlayerPrefs::GetInt(kAppOpenTotalKey, 1) + 1);
    PlayerPrefs::Save();
}

void CollectAnalytics::Update() {
    // Does nothing until a sink exists, and does not create one. Unscaled time keeps the game's
    // time scale out of what the sink is told.
    if (sink_) sink_->Update(engine::Time::unscaledDeltaTime());
}

}  // namespace VRAX

YUVO_REGISTER_RECORD(VRAX::UsedEventsList) { type.Field("EventsName", &VRAX::UsedEventsList::EventsName); }

// The once-sent list is not registered as a field, since Initialize takes it from the preferences.
YUVO_REGISTER(VRAX::CollectAnalytics) {
    using VRAX::CollectAnalytics;
    type.Field("collectAdRevenue", &CollectAnalytics::collectAdRevenue)
        .Field("TellioApiKey", &CollectAnalytics::TellioApiKey)
        .Field("endpointUrl", &CollectAnalytics::endpointUrl)
        .Method("Initialize", &CollectAnalytics::Initialize)
        .Method("SendGameStartAnalytic", &CollectAnalytics::SendGameStartAnalytic);
}

#include "platform/foundation/block.h"
#include "platform/foundation/cache.h"
#include "platform/foundation/classes.h"
#include "platform/foundation/error.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/url.h"
#include "platform/foundation/values.h"
#include "platform/runtime/message.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

TEST(Urls, AreTakenApart)
{
    struct Case {
        std::string_view text;
        UrlParts parts;
    };
    const Case cases[] {
        { "https://user:word@example.com:8080/a%20b/c/?x=1&y=%2F#part",
            { "https", "example.com", "/a b/c", "x=1&y=%2F" } },
        { "itms-apps://apps.example.com/app/id7", { "itms-apps", "apps.example.com", "/app/id7", "" } },
        { "prefs:root=General&thirdPartyBundleID=a.b", { "prefs", "", "root=General&thirdPartyBundleID=a.b", "" } },
        { "fila://view/var/mobile", { "fila", "view", "/var/mobile", "" } },
        { "ifile://file:///var", { "ifile", "file", "///var", "" } },
        { "http://[::1]:80/", { "http", "::1", "/", "" } },
        { "example://", { "example", "", "", "" } },
        { "/relative?q", { "", "", "/relative", "q" } },
        { ":x", { "", "", ":x", "" } },
        { "1a:b", { "", "", "1a:b", "" } },
    };
    for (const auto& [text, expected] : cases) {
        const auto parts = asUrl(url(text));
        ASSERT_TRUE(parts) << text;
        EXPECT_EQ(parts->scheme, expected.scheme) << text;
        EXPECT_EQ(parts->host, expected.host) << text;
        EXPECT_EQ(parts->path, expected.path) << text;
        EXPECT_EQ(parts->query, expected.query) << text;
        EXPECT_EQ(asString(send<"absoluteString">(url(text)))->view(), text);
    }
}

TEST(Urls, ThatNoUrlMayBeAreNil)
{
    for (const std::string_view text : { "", "a b", "http://ä", "a%2", "a%zz", "a\nb", "<x>", "a\"b", "a\\b" })
        EXPECT_EQ(url(text), nil) << text;
    EXPECT_EQ(url(std::string_view("a\0b", 3)), nil);
}

TEST(Urls, OfFilesGiveThePathBack)
{
    for (const std::string_view path : { "/var/mobile", "/a b/ä#?%41;x", "/" }) {
        const id made = fileURL(path);
        EXPECT_EQ(asUrl(made)->path, path);
        EXPECT_TRUE(isEqual(url(*asString(send<"absoluteString">(made))), made)) << path;
        EXPECT_TRUE((send<"isFileURL", bool>(made)));
    }
    EXPECT_EQ(asUrl(fileURL("relative"))->path, "/relative");
}

TEST(Urls, AnswerNilToWhatTheyDoNotHave)
{
    const id plain = url("example:");
    EXPECT_EQ(send<"host">(plain), nil);
    EXPECT_EQ(send<"query">(plain), nil);
    EXPECT_EQ(describe(send<"path">(plain)), "\"\"");
    EXPECT_FALSE(asUrl(string("example:")));
}

TEST(Errors, AnswerWhatTheyWereMadeOf)
{
    const id info = dictionary({ { "NSLocalizedDescription", string("No.") } });
    const id made = error("SKErrorDomain", 2, info);
    EXPECT_EQ(describe(send<"domain">(made)), "\"SKErrorDomain\"");
    EXPECT_EQ((send<"code", NSInteger>(made)), 2);
    EXPECT_EQ(send<"userInfo">(made), info);
    EXPECT_EQ(describe(send<"localizedDescription">(made)), "\"No.\"");
    EXPECT_TRUE(isEqual(made, error("SKErrorDomain", 2, info)));
    EXPECT_FALSE(isEqual(made, error("SKErrorDomain", 2)));
}

TEST(Blocks, CarryObjectsAndScalars)
{
    std::string heard;
    const id completion = block([&heard](const id& object, bool success) {
        heard += describe(object) + (success ? "+" : "-");
        return NSInteger { 7 };
    });
    EXPECT_EQ((callBlock<NSInteger>(completion, string("a"), true)), 7);
    EXPECT_EQ((callBlock<NSInteger>(send<"copy">(completion), nil, false)), 7);
    EXPECT_EQ((callBlock<NSInteger>(nil, nil, false)), 0);
    EXPECT_EQ((callBlock<NSInteger>(string("no block"), nil, false)), 0);
    EXPECT_EQ(heard, "\"a\"+nil-");
}

#if PLATFORM_CHECKS_ENCODINGS
TEST(BlocksDeathTest, ACallOfAnotherTypeEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const id completion = block([](bool) {});
    EXPECT_DEATH(callBlock<void>(completion, nil), R"(the block is "v@\?B", the caller calls "v@\?@")");
}
#endif

TEST(LocalNotifications, ReachObserversInTheOrderOfTheirAdding)
{
    std::string heard;
    const auto hear = [&heard](const char* who) {
        return [&heard, who](std::string_view name, const id& object) {
            heard += std::string(who) + ":" + std::string(name) + ":" + describe(object) + " ";
        };
    };
    addLocalObserver("a", hear("first"));
    const auto second = addLocalObserver("a", hear("second"));
    addLocalObserver("b", hear("third"));
    addLocalObserver("a", hear("fourth"));
    postLocalNotification("a", number(1));
    removeLocalObserver(second);
    removeLocalObserver(second);
    postLocalNotification("a");
    postLocalNotification("nobody");
    EXPECT_EQ(heard, "first:a:1 second:a:1 fourth:a:1 first:a:nil fourth:a:nil ");
}

std::string told;

class Listener : public NSObject {
public:
    void hear() { told += "heard | "; }
    void take(const id& notification)
    {
        told += describe(send<"name">(notification)) + " of " + describe(send<"object">(notification));
        if (const id userInfo = send<"userInfo">(notification))
            told += " with " + describe(userInfo);
        told += " | ";
    }
    void dealloc()
    {
        if (leavesAWord)
            send<"removeObserver:", void>(center(), id(this));
    }
    static id center() { return send<"defaultCenter">(id(registerClass(*foundationClass("NSNotificationCenter")))); }
    static const ClassDefinition* foundationClass(std::string_view name)
    {
        return *std::ranges::find(foundationClasses(), name, &ClassDefinition::name);
    }

    bool leavesAWord = false;
};

constexpr MethodDefinition listenerMethods[] {
    method<"dealloc", &Listener::dealloc>(),
    method<"hear", &Listener::hear>(),
    method<"take:", &Listener::take>(),
};
const ClassDefinition Listener_class { .name = "Listener", .allocate = allocate<Listener>, .methods = listenerMethods };

TEST(LocalNotifications, ReachObjectsBySelectorForAsLongAsTheyAreThere)
{
    const id center = Listener::center();
    const auto listen = [&](const id& who, const char* selector, const id& name, const id& object = nil) {
        send<"addObserver:selector:name:object:", void>(center, who, sel_registerName(selector), name, object);
    };
    const auto post = [&](const char* name, const id& object = nil) {
        send<"postNotificationName:object:", void>(center, string(name), object);
        return std::exchange(told, {});
    };
    const id listeners(registerClass(Listener_class));
    id one = send<"new">(listeners);
    const id one1 = number(1);
    listen(one, "hear", string("a"));
    listen(one, "take:", string("a"), one1);
    listen(one, "take:", nil);
    listen(nil, "hear", string("a"));
    EXPECT_EQ(post("a"), "heard | \"a\" of nil | ");
    EXPECT_EQ(post("a", one1), "heard | \"a\" of 1 | \"a\" of 1 | ");
    EXPECT_EQ(post("b"), "\"b\" of nil | ");
    send<"postNotificationName:object:userInfo:", void>(center, string("b"), nil, dictionary({ { "k", one1 } }));
    EXPECT_EQ(std::exchange(told, {}), "\"b\" of nil with {\"k\": 1} | ");
    send<"removeObserver:name:object:", void>(center, one, string("a"), nil);
    EXPECT_EQ(post("a"), "\"a\" of nil | ");
    one = nil;
    EXPECT_EQ(post("a"), "") << "gone without a word";

    id other = send<"new">(listeners);
    as<Listener>(other)->leavesAWord = true;
    listen(other, "hear", string("a"));
    other = nil;
    EXPECT_EQ(post("a"), "");
}

TEST(LocalNotifications, ObserversMayAddAndRemoveObserversMeanwhile)
{
    std::string heard;
    std::uint64_t later = 0;
    std::uint64_t self = 0;
    self = addLocalObserver("a", [&](std::string_view, const id&) {
        heard += "1";
        removeLocalObserver(self);
        removeLocalObserver(later);
        addLocalObserver("a", [&](std::string_view, const id&) { heard += "3"; });
    });
    later = addLocalObserver("a", [&](std::string_view, const id&) { heard += "2"; });
    postLocalNotification("a");
    EXPECT_EQ(heard, "1");
    postLocalNotification("a");
    EXPECT_EQ(heard, "13");
}

std::string held(const Ref<NSCache>& cache, std::initializer_list<const char*> keys)
{
    std::string result;
    for (const char* const key : keys)
        result += cache->objectForKey(key) ? key : "-";
    return result;
}

TEST(Caches, DropWhatWasUsedLongestAgo)
{
    const auto cache = make<NSCache>();
    for (const char* const key : { "a", "b", "c" })
        cache->setObject(string(key), key);
    cache->setCountLimit(3);
    cache->objectForKey("a");
    cache->setObject(number(1), "d");
    EXPECT_EQ(held(cache, { "a", "b", "c", "d" }), "a-cd");
    cache->setObject(number(2), "d");
    EXPECT_EQ(cache->count(), 3U);
    cache->setCountLimit(1);
    EXPECT_EQ(held(cache, { "a", "c", "d" }), "--d");
    cache->setObject(nil, "d");
    EXPECT_EQ(cache->count(), 0U);
}

TEST(Caches, AnswerMessages)
{
    registerClass(NSCache::definition);
    const id cache = send<"new">(objc_getClass("NSCache"));
    send<"setCountLimit:", void>(cache, NSUInteger { 2 });
    EXPECT_EQ((send<"countLimit", NSUInteger>(cache)), 2U);
    send<"setObject:forKey:", void>(cache, number(5), string("k"));
    EXPECT_EQ(asInteger(send<"objectForKey:">(cache, string("k"))), 5);
    send<"removeObjectForKey:", void>(cache, string("k"));
    EXPECT_EQ(send<"objectForKey:">(cache, string("k")), nil);
    EXPECT_EQ(send<"objectForKey:">(cache, number(1)), nil);
}

TEST(Caches, AreUsedFromManyThreads)
{
    const auto cache = make<NSCache>();
    cache->setCountLimit(8);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread)
        threads.emplace_back([&cache, thread] {
            for (int step = 0; step < 2000; ++step) {
                const std::string key = std::to_string((step * 7 + thread) % 16);
                cache->setObject(string(key), key);
                const id found = cache->objectForKey(key);
                EXPECT_TRUE(!found || asString(found)->view() == key);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_LE(cache->count(), 8U);
}

TEST(FoundationClasses, AreSortedAndRegisterByName)
{
    const auto classes = foundationClasses();
    EXPECT_TRUE(std::ranges::is_sorted(classes, {}, &ClassDefinition::name));
    for (const ClassDefinition* const definition : classes) {
        EXPECT_NE(registerClass(*definition, 16), nullptr) << definition->name;
        EXPECT_NE(objc_getClass(definition->name), nullptr) << definition->name;
    }
    EXPECT_EQ(class_getName(string("x")->isa()), "NSString");
}

} // namespace
} // namespace platform

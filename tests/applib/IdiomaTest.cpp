/*
 * Pins down how Idioma finds texts and chooses a language. Most tests write a small tab-separated
 * table, pick a language and look tags up; the first lookup fills a translation map shared by the
 * whole class, and saving a language or asking for an update writes another column over it. The
 * fixture empties that map around each test, since it would otherwise leak into the next one.
 * Further tests cover the first language taken from the device, case mapping and loading by a
 * scene component.
 */
#include "IdiomaFixture.h"

#include "engine/Engine.h"
#include "engine/render/NullBackend.h"

#include <memory>

namespace {

using applib::Idioma;

// A small table in the maker's format: ten-language columns are not needed to show the
// lookup rules, two or three are.
const std::string kTable = "tag\ten\tes\n"
                           "hello\tHello\tHola\n"
                           "blank\t   \tvacío\n"
                           "empty\t\tvacío\n"
                           "two\tfirst line<br>second line\tuna<br>dos\n"
                           "dup\tfirst\tprimero\n"
                           "dup\tsecond\tsegundo\n"
                           "  spaced  \tSpaced\tEspaciado\n"
                           "padded\t  inner spaces kept  \t x \n"
                           "short\n"
                           "onlyen\tOnly English\n"
                           "\n";

struct LookupCase {
    const char* why;
    const char* tag;
    const char* text;
};
// With nothing stored the language is English, so the second column is read. The header row shows
// why the result for "tag" matters: taken as an entry, it would give "en".
const LookupCase kLookups[] = {
    {"a tag in the table gives its text", "hello", "Hello"},
    {"tags match letter case exactly", "HELLO", "HELLO"},
    {"a tag not in the table gives the tag", "missing", "missing"},
    {"the fallback tag gets its line-break marker replaced too", "miss<br>ing", "miss\ning"},
    {"a text of three spaces gives the tag", "blank", "blank"},
    {"an empty field gives the tag", "empty", "empty"},
    {"the line-break marker becomes a newline", "two", "first line\nsecond line"},
    {"the last of two lines with one tag wins", "dup", "second"},
    {"a tag written with spaces around it is found without them", "spaced", "Spaced"},
    {"the text itself is not trimmed", "padded", "  inner spaces kept  "},
    {"a line with only the tag adds nothing", "short", "short"},
    {"the header is no entry", "tag", "tag"},
};

class IdiomaTest : public IdiomaFixture {};

TEST_F(IdiomaTest, LookupRulesInEnglish) {
    useTable(kTable);
    for (const auto& c : kLookups)
        EXPECT_EQ(Idioma::getText(c.tag), c.text) << c.why;
}

TEST_F(IdiomaTest, SpanishColumnAndLinesWithoutIt) {
    useTable(kTable);
    Idioma::saveIdioma(Idioma::SPANISH);
    EXPECT_EQ(Idioma::getText("hello"), "Hola");
    EXPECT_EQ(Idioma::getText("two"), "una\ndos");
    EXPECT_EQ(Idioma::getText("padded"), " x ");
    // Never loaded in English in this process, and the line has no Spanish field.
    EXPECT_EQ(Idioma::getText("onlyen"), "onlyen");
}

TEST_F(IdiomaTest, UpperCasedTextKeepsBothLines) {
    useTable(kTable);
    // The marker has to become a newline here as well; upper-casing it as it stands would leave
    // <BR> in the text.
    EXPECT_EQ(Idioma::getTextUp("two"), "FIRST LINE\nSECOND LINE");
    EXPECT_EQ(Idioma::getTextUp("missing"), "MISSING");
}

TEST_F(IdiomaTest, HeaderCodesMatchInAnyLetterCaseAndOrder) {
    // The column is found by its code, not by a fixed place: "es" is the third language here and
    // "en" the second.
    useTable("TAG\tRu\tEN\tEs\nhello\tПривет\tHello\tHola\n");
    Idioma::saveIdioma("es");
    EXPECT_EQ(Idioma::getText("hello"), "Hola");
    Idioma::saveIdioma("en");
    EXPECT_EQ(Idioma::getText("hello"), "Hello");
}

TEST_F(IdiomaTest, CodeTheHeaderLacksReadsTheFirstLanguageColumn) {
    useTable("tag\tes\ten\nhello\tHola\tHello\n");
    // The table has English, but not in first place: the fallback goes by position, so French ends
    // up with the Spanish text.
    Idioma::saveIdioma(Idioma::FRENCH);
    EXPECT_EQ(Idioma::getText("hello"), "Hola");
}

TEST_F(IdiomaTest, HeaderOfOneFieldReadsTheFirstColumn) {
    useTable("tag\nhello\tHola\tHello\n");
    EXPECT_EQ(Idioma::getText("hello"), "Hola");
}

TEST_F(IdiomaTest, SwitchingKeepsTextsTheNewColumnLacks) {
    useTable("tag\ten\tes\tru\nhola\tHello\tHola\nbye\tBye\tAdiós\tПока\n");
    Idioma::saveIdioma(Idioma::SPANISH);
    EXPECT_EQ(Idioma::getText("hola"), "Hola");
    Idioma::saveIdioma(Idioma::RUSSIAN);
    EXPECT_EQ(Idioma::getText("bye"), "Пока");
    // This row has no Russian field, so the load leaves the entry from the Spanish one alone,
    // while "bye" is overwritten.
    EXPECT_EQ(Idioma::getText("hola"), "Hola");
    EXPECT_EQ(Idioma::getIdioma(), "ru");
}

TEST_F(IdiomaTest, AllLineEndsSplitLinesAndStayOutOfTexts) {
    // The table mixes CRLF and a lone CR, and its last line has no end at all; a CR left over
    // would show up at the end of a text.
    useTable("tag\ten\r\nhello\tHello\rbye\tBye\r\nend\tEnd");
    EXPECT_EQ(Idioma::getText("hello"), "Hello");
    EXPECT_EQ(Idioma::getText("bye"), "Bye");
    EXPECT_EQ(Idioma::getText("end"), "End");
}

TEST_F(IdiomaTest, MissingOrEmptyResourceGivesTagsAndIsTriedAgain) {
    std::filesystem::create_directories(dir / "res");
    // An empty folder, as otherwise the lookup would find the table in the tree.
    engine::ResourcePaths::setRoot(dir / "res");
    EXPECT_EQ(Idioma::getText("hello"), "hello");
    EXPECT_EQ(Idioma::getText("a<br>b"), "a\nb");
    EXPECT_EQ(Idioma::getTextUp("a<br>b"), "A\nB");

    useTable("");
    EXPECT_EQ(Idioma::getText("hello"), "hello");

    // The map is still empty, so the next lookup loads the table that has appeared.
    useTable(kTable);
    EXPECT_EQ(Idioma::getText("hello"), "Hello");
}

TEST_F(IdiomaTest, TableIsLoadedOnceAndNotPerLookup) {
    useTable(kTable);
    EXPECT_EQ(Idioma::getText("hello"), "Hello");
    useTable("tag\ten\nhello\tChanged\n");
    EXPECT_EQ(Idioma::getText("hello"), "Hello");
    // Only an explicit update reads the file again while the map has entries. The new table has no
    // "two", yet its old text stays.
    Idioma::updateTranslations();
    EXPECT_EQ(Idioma::getText("hello"), "Changed");
    EXPECT_EQ(Idioma::getText("two"), "first line\nsecond line") << "a reload writes over, never empties";
}

// First language from the device: only four languages start in their own.
struct FirstLanguageCase {
    const char* device;
    const char* stored;
};
const FirstLanguageCase kFirstLanguages[] = {
    {"fr", "fr"}, {"de", "de"}, {"it", "it"}, {"es", "es"}, {"en", "en"}, {"ca", "en"},
    {"pt", "en"}, {"nl", "en"}, {"hu", "en"}, {"ru", "en"}, {"zh", "en"},
};

TEST_F(IdiomaTest, FirstLanguageFromTheDevice) {
    for (const auto& c : kFirstLanguages) {
        // Without this the language saved in the previous round would count as already chosen.
        engine::Prefs::deleteAll();
        engine::AppInfo::setSystemLanguage(c.device);
        // Asking for the language answers "en" even on a French device and stores nothing;
        // saveIdioma() without an argument is what turns the device's language into a stored one.
        EXPECT_EQ(Idioma::getIdioma(), "en") << "nothing stored yet";
        EXPECT_FALSE(Idioma::isSavedIdioma());
        Idioma::saveIdioma();
        EXPECT_TRUE(Idioma::isSavedIdioma());
        EXPECT_EQ(engine::Prefs::getString("IDIOMA"), c.stored) << c.device;
        EXPECT_EQ(Idioma::getIdioma(), c.stored) << c.device;
    }
}

TEST_F(IdiomaTest, FirstLanguageLoadsItsColumn) {
    useTable("tag\ten\tit\nhello\tHello\tCiao\n");
    EXPECT_EQ(Idioma::getText("hello"), "Hello");
    engine::AppInfo::setSystemLanguage("it");
    // Saving also reloads: the map already holds "Hello", so a lookup alone would not read the
    // Italian column.
    Idioma::saveIdioma();
    EXPECT_EQ(Idioma::getText("hello"), "Ciao");
}

TEST_F(IdiomaTest, StoredLanguageSurvivesReopeningTheStore) {
    Idioma::saveIdioma(Idioma::HUNGARY);
    engine::Prefs::close();
    engine::Prefs::open(dir / "prefs.sqlite");
    EXPECT_TRUE(Idioma::isSavedIdioma());
    EXPECT_EQ(Idioma::getIdioma(), "hu");
}

// Case mapping follows the current language; the ten languages share the root rules, so
// Turkish (not one of them, but a code a store can hold) shows that the language is used.
// Built without ICU, the game maps by the root rules' table, which knows no Turkish.
struct CaseCase {
    const char* language;
    const char* text;
    const char* upper;
    const char* lower;
};
// The mapping is not reversible: ß becomes SS, but lower-casing SS gives ss. In Turkish, i pairs
// with İ and ı with I, so both directions differ from the root rules.
const CaseCase kCases[] = {
    {"de", "straße", "STRASSE", "straße"},
    {"de", "Über GRÖSSE", "ÜBER GRÖSSE", "über grösse"},
    {"ru", "Ёжик в тумане", "ЁЖИК В ТУМАНЕ", "ёжик в тумане"},
    {"fr", "Résultat déjà prêt, ça", "RÉSULTAT DÉJÀ PRÊT, ÇA", "résultat déjà prêt, ça"},
    {"hu", "Árvíztűrő tükörfúrógép", "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP", "árvíztűrő tükörfúrógép"},
    {"ca", "Col·lecció d'àvies", "COL·LECCIÓ D'ÀVIES", "col·lecció d'àvies"},
    {"pt", "Ação", "AÇÃO", "ação"},
    {"en", "Istanbul", "ISTANBUL", "istanbul"},
#if TARGETSIX_ICU
    {"tr", "Istanbul iyi", "ISTANBUL İYİ", "ıstanbul iyi"},
#endif
    {"en", "", "", ""},
};

TEST_F(IdiomaTest, CaseMappingByTheCurrentLanguage) {
    for (const auto& c : kCases) {
        Idioma::saveIdioma(c.language);
        EXPECT_EQ(Idioma::toUpper(c.text), c.upper) << c.language << " " << c.text;
        EXPECT_EQ(Idioma::toLower(c.text), c.lower) << c.language << " " << c.text;
    }
}

TEST_F(IdiomaTest, UpperCasedLookupCanGrowLonger) {
    useTable("tag\tde\nstreet\tHauptstraße<br>Fußgängerzone\n");
    Idioma::saveIdioma(Idioma::GERMAN);
    // Each line gains a letter, as ß turns into SS.
    EXPECT_EQ(Idioma::getTextUp("street"), "HAUPTSTRASSE\nFUSSGÄNGERZONE");
}

TEST_F(IdiomaTest, LongTextIsMappedWhole) {
    std::string text;
    std::string upper;
    // The 1,000 letters become 1,500, so a result buffer sized by the input's letter count would
    // be too short.
    for (int i = 0; i < 500; ++i) {
        text += "ßя";
        upper += "SSЯ";
    }
    EXPECT_EQ(Idioma::toUpper(text), upper);
}

TEST_F(IdiomaTest, IllFormedBytesPassThrough) {
    // The literal is split because a hex escape takes in every hex digit after it: written
    // together, the c would become part of \xff.
    EXPECT_EQ(Idioma::toUpper("ab\xff"
                              "c\xc3"),
              "AB\xff"
              "C\xc3");
    // E9 opens a three-byte sequence in UTF-8, but T cannot continue it. The bad byte must stay as
    // it is without swallowing the T, which is still lower-cased.
    EXPECT_EQ(Idioma::toLower("\xe9T\xe9"), "\xe9t\xe9");
}

// As a scene component, Idioma loads the table for the stored language when it starts.
class IdiomaComponentTest : public IdiomaFixture {
protected:
    void SetUp() override {
        IdiomaFixture::SetUp();
        engine::SceneManager::reset();
        loop =
            std::make_unique<engine::GameLoop>(std::make_unique<engine::render::NullBackend>(engine::Size{540, 960}));
    }
    void TearDown() override {
        // Scene objects go first, then the loop, and only then does the base close the preference
        // store.
        engine::SceneManager::reset();
        loop.reset();
        IdiomaFixture::TearDown();
    }
    std::unique_ptr<engine::GameLoop> loop;
};

TEST_F(IdiomaComponentTest, StartLoadsTheTable) {
    useTable(kTable);
    EXPECT_EQ(Idioma::getText("hello"), "Hello");
    engine::Prefs::setString("IDIOMA", "es"); // stored behind the class's back: no reload
    EXPECT_EQ(Idioma::getText("hello"), "Hello");
    engine::SceneManager::registerScene(
        "S", [](engine::Scene&) { engine::GameObject::create("Language")->addComponent<Idioma>(); });
    ASSERT_TRUE(engine::SceneManager::loadSceneNow("S"));
    // The frame lets the new component start; that start reads the stored "es" and loads its
    // column over the English texts.
    loop->frame();
    EXPECT_EQ(Idioma::getText("hello"), "Hola");
}

} // namespace

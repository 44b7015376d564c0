// The "Log Info" lookup in the real window against a local HamDB stand-in:
// the request on the wire, the grid and edits, the failures, and the window
// waiting while it asks.
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <functional>

#include "gps/GpsFixture.h"
#include "lookup/HamDbAnswer.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/controls/StyleManager.h"
#include "platform/rest/FDMemTable.h"
#include "platform/rest/RESTClient.h"
#include "platform/rest/RESTRequest.h"
#include "platform/system/Registry.h"
#include "platform/system/Timer.h"
#include "support/HttpTestServer.h"

namespace {

// A found station as HamDB sends it: the sixteen members plus ones nobody shows.
QByteArray Station(const QByteArray& call, const QByteArray& fname, const QByteArray& city) {
    // The fields are spliced in raw, so call, fname and city must hold no quote or backslash.
    // fcc_id, trustee, version and messages lie outside the sixteen grid columns.
    return R"({"hamdb":{"version":"1","callsign":{"call":")" + call +
           R"(","class":"E","expires":"2031-03-01","status":"A","grid":"FN31pr",)"
           R"("lat":"41.7147","lon":"-72.7272","fname":")" +
           fname +
           R"(","mi":"P","name":"Maxim","suffix":"","addr1":"225 Main St",)"
           R"("addr2":")" +
           city +
           R"(","state":"CT","zip":"06111","country":"United States",)"
           R"("fcc_id":"0001","trustee":"K1ZZ"},"messages":{"status":"OK"}}})";
}

// Every member reads NOT_FOUND and lat and lon read 0.0: a 200 answer that still loads as a
// record.
const QByteArray NotFound =
    R"({"hamdb":{"version":"1","callsign":{"call":"NOT_FOUND","class":"NOT_FOUND",)"
    R"("expires":"NOT_FOUND","status":"NOT_FOUND","grid":"NOT_FOUND","lat":"0.0",)"
    R"("lon":"0.0","fname":"NOT_FOUND","mi":"NOT_FOUND","name":"NOT_FOUND",)"
    R"("suffix":"NOT_FOUND","addr1":"NOT_FOUND","addr2":"NOT_FOUND",)"
    R"("state":"NOT_FOUND","zip":"NOT_FOUND","country":"NOT_FOUND"},)"
    R"("messages":{"status":"NOT_FOUND"}}})";

// Widths of columns 0 to 14 after a lookup; column 15, country, is not among them.
const int DesignWidths[15] = {75, 35, 100, 50, 75, 105, 105, 150, 50, 150, 75, 250, 250, 75, 100};

class CallLookup : public GpsFixture {
protected:
    void BeforeCreate() override {
        // The default answer to every request, so a lookup made without Answer loads W1AW.
        server.SetHandler([](const HttpExchange&) {
            return HttpReply::Json(Station("W1AW", "Hiram", "Newington"));
        });
        ASSERT_TRUE(server.Start());
        UseBase(server.BaseUrl());
    }
    // The variable outlives the fixture, so it is cleared after the base teardown, and later tests
    // do not point at this server.
    void TearDown() override {
        GpsFixture::TearDown();
        qunsetenv("ZORVDESK_HAMDB_URL");
    }

    // Each lookup reads the base from this variable when it runs; the failure cases rely on that
    // when they switch to a closed port or an ftp URL between lookups.
    static void UseBase(const QString& base) { qputenv("ZORVDESK_HAMDB_URL", base.toUtf8()); }
    // Every request gets reply(), whatever it asked for.
    void Answer(std::function<HttpReply()> reply) {
        server.SetHandler([reply](const HttpExchange&) { return reply(); });
    }

    // What the operator does: type the call sign and press "Fetch Call Info".
    void Lookup(const QString& typed) {
        form->DxCallEdit->SetText(typed);
        // The click handler finishes the whole request before it returns, so checks may follow at
        // once.
        QTest::mouseClick(form->Button3, Qt::LeftButton);
    }

    // Finds the column by its header text. A name that no header has gives <no column>, which no
    // expected value equals, so a misspelt field fails instead of reading as empty.
    QString Cell(const char* field) const {
        for (int column = 0; column < form->StringGrid1->columnCount(); ++column)
            if (form->StringGrid1->horizontalHeaderItem(column)->text() == QLatin1String(field))
                return form->StringGrid1->item(0, column)
                           ? form->StringGrid1->item(0, column)->text()
                           : QString();
        return QStringLiteral("<no column>");
    }
    // Row 0's sixteen cells, with an absent item read as empty.
    QStringList Row() const {
        QStringList row;
        for (int column = 0; column < form->StringGrid1->columnCount(); ++column)
            row << (form->StringGrid1->item(0, column) ? form->StringGrid1->item(0, column)->text()
                                                       : QString());
        return row;
    }
    // In the order of the grid, fname, name, addr2 and state members, as the found-station test
    // shows.
    QStringList BoundEdits() const {
        return {form->GridEdit->Text(), form->FirstNameEdit->Text(), form->LastNameEdit->Text(),
                form->CityEdit->Text(), form->StateEdit->Text()};
    }
    // Column 15 is left out because the grid binding sets its width.
    void ExpectDesignWidths() const {
        for (int column = 0; column < 15; ++column)
            EXPECT_EQ(form->StringGrid1->columnWidth(column), DesignWidths[column])
                << "column " << column;
    }

    HttpTestServer server;
};

TEST_F(CallLookup, BeforeTheFirstLookupTheGridHasItsColumnsAndAnEmptyRecord) {
    QStringList headers;
    for (int column = 0; column < form->StringGrid1->columnCount(); ++column)
        headers << form->StringGrid1->horizontalHeaderItem(column)->text();
    EXPECT_EQ(headers,
              QStringList({"call", "class", "expires", "status", "grid", "lat", "lon", "fname",
                           "mi", "name", "suffix", "addr1", "addr2", "state", "zip", "country"}));
    // One record row exists before any lookup, and all its cells are empty.
    EXPECT_EQ(form->StringGrid1->rowCount(), 1);
    EXPECT_FALSE(form->StringGrid1->verticalHeader()->isVisible());
    EXPECT_EQ(form->StringGrid1->horizontalHeader()->sectionResizeMode(0),
              QHeaderView::Interactive);
    EXPECT_EQ(form->StringGrid1->selectionMode(), QAbstractItemView::ContiguousSelection);
    EXPECT_EQ(Row(), QStringList(16, QString()));
    EXPECT_EQ(BoundEdits(), QStringList(5, QString()));
    ExpectDesignWidths(); // the create handler's last step
    // Both limits start at 30 seconds; the failure tests lower ReadTimeout case by case.
    EXPECT_EQ(form->RESTRequest1->ConnectTimeout, 30000);
    EXPECT_EQ(form->RESTRequest1->ReadTimeout, 30000);
    // Creating the window sends no request.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(CallLookup, AFoundStationFillsTheRecordRowAndTheFiveEdits) {
    // The lookup puts the design widths back, so column 0 returns to 75.
    form->StringGrid1->setColumnWidth(0, 300); // the operator widened a column
    Lookup(QStringLiteral("W1AW"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    EXPECT_EQ(Row(), QStringList({"W1AW", "E", "2031-03-01", "A", "FN31pr", "41.7147", "-72.7272",
                                  "Hiram", "P", "Maxim", "", "225 Main St", "Newington", "CT",
                                  "06111", "United States"}));
    EXPECT_EQ(BoundEdits(), QStringList({"FN31pr", "Hiram", "Maxim", "Newington", "CT"}));
    EXPECT_EQ(form->StringGrid1->columnCount(), 16); // extra members are shown nowhere
    ExpectDesignWidths();
    // The last column is laid out by the grid binding, wide enough for its text.
    const QFontMetrics metrics(form->StringGrid1->font());
    EXPECT_GE(form->StringGrid1->columnWidth(15), metrics.horizontalAdvance("United States"));
    // A lookup also sets both reports to 59 and leaves the comments empty.
    EXPECT_EQ(form->SentEdit->Text(), QStringLiteral("59"));
    EXPECT_EQ(form->RcvdEdit->Text(), QStringLiteral("59"));
    EXPECT_EQ(form->CommentsEdit->Text(), QString());
}

struct PathCase {
    const char* typed;
    const char* target;
};

TEST_F(CallLookup, TheRequestIsOneGetOfTheTrimmedEncodedCallWithBothHeaders) {
    // The typed text is trimmed of spaces and tabs and then percent-encoded: in ../x?y=1#z% the /,
    // ?, =, # and % become %2F, %3F, %3D, %23 and %25, and a space becomes %20. An empty or blank
    // call still sends a request with an empty segment.
    const PathCase cases[] = {
        {"W1AW", "/v1/W1AW/json/Zorv"},
        {" \t w1aw-4  \t", "/v1/w1aw-4/json/Zorv"},
        {"", "/v1//json/Zorv"},
        {"   ", "/v1//json/Zorv"},
        {"K1 ABC", "/v1/K1%20ABC/json/Zorv"},
        {"DL/W1AW", "/v1/DL%2FW1AW/json/Zorv"},
        // "." is sent as it is (%2E is the same character to every URL reader);
        // only a whole segment of dots would climb, and that is refused.
        {"../x?y=1#z%", "/v1/..%2Fx%3Fy%3D1%23z%25/json/Zorv"},
        {"DL.W1AW", "/v1/DL.W1AW/json/Zorv"},
    };
    for (const PathCase& c : cases) {
        // Requests pile up over the loop, so each case counts from what was there before it.
        const std::size_t before = server.Requests().size();
        Lookup(QString::fromLatin1(c.typed));
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), before + 1) << c.typed;
        const HttpExchange& request = requests.back();
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.target, c.target) << c.typed;
        // Each header is sent once, with exactly this value.
        EXPECT_EQ(request.HeaderCount("Accept"), 1);
        EXPECT_EQ(request.Header("Accept"),
                  "application/json, text/plain; q=0.9, text/html;q=0.8,");
        EXPECT_EQ(request.HeaderCount("Accept-Charset"), 1);
        EXPECT_EQ(request.Header("Accept-Charset"), "utf-8, *;q=0.8");
        EXPECT_TRUE(request.body.isEmpty());
        EXPECT_EQ(form->DxCallEdit->Text(), QString::fromLatin1(c.typed)); // the field keeps it
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

struct LoadCase {
    const char* name;
    int status;
    QByteArray body;
    const char* call;
};

TEST_F(CallLookup, AnyAnswerBelow500WithTheRecordIsLoaded) {
    // Below 500 the status alone does not fail a lookup: a 404 whose body holds the record loads
    // it, and an unknown call loads the NOT_FOUND record without an error box.
    const LoadCase cases[] = {
        {"unknown call", 200, NotFound, "NOT_FOUND"},
        {"404 that carries JSON", 404, Station("K1XX", "Ann", "Boston"), "K1XX"},
    };
    for (const LoadCase& c : cases) {
        const int status = c.status;
        const QByteArray body = c.body;
        // The copies taken above are captured by value, because the handler runs later, when the
        // server serves the request.
        Answer([=] { return HttpReply::Json(body, status); });
        Lookup(QStringLiteral("X"));
        EXPECT_TRUE(errors.isEmpty()) << c.name << ": " << errors.join("; ").toStdString();
        EXPECT_EQ(Cell("call"), QString::fromLatin1(c.call)) << c.name;
        // The edit shows the same value as the grid cell it is bound to.
        EXPECT_EQ(form->FirstNameEdit->Text(), Cell("fname")) << c.name;
        errors.clear();
    }
}

struct WholeAnswerCase {
    const char* name;
    std::function<HttpReply(const HttpExchange&)> reply;
    QStringList edits; // grid, first name, last name, city, state
};

TEST_F(CallLookup, AnAnswerIsReadByItsCharsetHoweverItArrives) {
    // Every request gets the same reply.
    const auto always = [](HttpReply reply) {
        return [reply](const HttpExchange&) { return reply; };
    };
    // The station text turned into Latin-1 bytes, so ü is the single byte 0xFC.
    const auto latin1 = [](const char* contentType) {
        return HttpReply::Text(Station("DL1ABC", QStringLiteral("J\u00fcrgen").toLatin1(),
                                       QStringLiteral("M\u00fcnchen").toLatin1()),
                               200, contentType);
    };
    const QStringList jurgen = {"FN31pr", "J\u00fcrgen", "Maxim", "M\u00fcnchen", "CT"};
    // Whatever the label, a body that is valid UTF-8 is read as UTF-8. Otherwise a known Latin-1
    // or windows-1252 label decides, and under an unknown label the bytes pass through unchanged,
    // which works for plain ASCII. Gzip, a redirect and a 4xx status without a Qt name leave the
    // result the same.
    const WholeAnswerCase cases[] = {
        {"Latin-1", always(latin1("application/json; charset=iso-8859-1")), jurgen},
        {"Latin-1, quoted and in capitals",
         always(latin1("application/json;Charset=\"ISO-8859-1\"")), jurgen},
        {"Latin-1 by another name", always(latin1("text/plain; format=flowed; charset=latin1")),
         jurgen},
        {"windows-1252",
         always(HttpReply::Text(Station("DL1ABC",
                                        "\x93"
                                        "Ed\x94",
                                        "Z\x9Alin \x80"),
                                200, "application/json; charset=windows-1252")),
         {"FN31pr", "\u201cEd\u201d", "Maxim", "Z\u0161lin \u20ac", "CT"}},
        {"UTF-8 labelled Latin-1 (an old server's default)",
         always(HttpReply::Text(Station("DL1ABC", "J\xc3\xbcrgen", "M\xc3\xbcnchen"), 200,
                                "application/json; charset=iso-8859-1")),
         jurgen},
        {"UTF-8 labelled windows-1252",
         always(HttpReply::Text(Station("DL1ABC",
                                        "\xe2\x80\x9c"
                                        "Ed\xe2\x80\x9d",
                                        "Z\xc5\xa1lin \xe2\x82\xac"),
                                200, "application/json; charset=windows-1252")),
         {"FN31pr", "\u201cEd\u201d", "Maxim", "Z\u0161lin \u20ac", "CT"}},
        {"UTF-8 without a charset",
         always(HttpReply::Text(Station("DL1ABC", "J\xc3\xbcrgen", "M\xc3\xbcnchen"), 200,
                                "application/json")),
         jurgen},
        {"UTF-8 sent as US-ASCII",
         always(HttpReply::Text(Station("DL1ABC", "J\xc3\xbcrgen", "M\xc3\xbcnchen"), 200,
                                "application/json; charset=us-ascii")),
         jurgen},
        {"ASCII under a charset the console does not know",
         always(HttpReply::Text(Station("DL1ABC", "Ed", "Troy"), 200,
                                "application/json; charset=koi8-r")),
         {"FN31pr", "Ed", "Maxim", "Troy", "CT"}},
        {"compressed with gzip",
         always(HttpReply::Gzipped(HttpReply::Json(Station("DL1ABC", "Ed", "Gzip City")))),
         {"FN31pr", "Ed", "Maxim", "Gzip City", "CT"}},
        {"Latin-1 compressed with gzip",
         always(HttpReply::Gzipped(latin1("application/json; charset=iso-8859-1"))), jurgen},
        {"after a redirect",
         [](const HttpExchange& request) {
             // A target not yet under /moved/ is redirected there once, so the lookup has to
             // follow one redirect.
             return request.target.startsWith("/moved/")
                        ? HttpReply::Json(Station("DL1ABC", "Ed", "Moved"))
                        : HttpReply::Redirect("/moved" + request.target);
         },
         {"FN31pr", "Ed", "Maxim", "Moved", "CT"}},
        {"a 4xx status Qt has no name for",
         always(HttpReply::Json(Station("DL1ABC", "Ed", "Unprocessable"), 422)),
         {"FN31pr", "Ed", "Maxim", "Unprocessable", "CT"}},
    };
    for (const WholeAnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetHandler(c.reply);
        Lookup(QStringLiteral("DL1ABC"));
        EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
        EXPECT_EQ(BoundEdits(), c.edits);
        EXPECT_EQ(Cell("fname"), c.edits[1]);
        errors.clear();
        // Loading the NOT_FOUND record between cases means each case's edits must come from its
        // own answer and cannot stay over from the previous one.
        Answer([] { return HttpReply::Json(NotFound); }); // a different record between cases
        Lookup(QStringLiteral("X"));
    }
}

TEST_F(CallLookup, AMemberMissingFromTheAnswerLeavesItsCellAndEditEmpty) {
    // A full record comes first, so the empty cells below show values being cleared, not values
    // that were never set.
    Lookup(QStringLiteral("W1AW"));
    Answer([] {
        // lat arrives as a JSON number and still shows as 43.6; every member left out comes back
        // empty.
        return HttpReply::Json(R"({"hamdb":{"callsign":{"call":"VE3ZZ","grid":"FN03",)"
                               R"("lat":43.6,"name":"Smith"}}})");
    });
    Lookup(QStringLiteral("VE3ZZ"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    EXPECT_EQ(Row(), QStringList({"VE3ZZ", "", "", "", "FN03", "43.6", "", "", "", "Smith", "", "",
                                  "", "", "", ""}));
    EXPECT_EQ(BoundEdits(), QStringList({"FN03", "", "Smith", "", ""}));
}

TEST_F(CallLookup, TypingIntoABoundEditChangesTheRecordAndTheNextLookupReplacesIt) {
    Lookup(QStringLiteral("W1AW"));
    form->FirstNameEdit->setFocus();
    form->FirstNameEdit->selectAll();
    // Selecting all and typing replaces the edit's text, and the bound cell and the FDMemTable1
    // field change at once.
    QTest::keyClicks(form->FirstNameEdit, QStringLiteral("Hi"));
    EXPECT_EQ(Cell("fname"), QStringLiteral("Hi"));
    EXPECT_EQ(form->FDMemTable1->FieldValue(QStringLiteral("fname")), QStringLiteral("Hi"));
    // Moves the cursor to the end without selecting, so the typed X is appended and CT becomes
    // CTX.
    form->StateEdit->end(false);
    QTest::keyClicks(form->StateEdit, QStringLiteral("X"));
    EXPECT_EQ(Cell("state"), QStringLiteral("CTX"));
    // Sent and comments are not part of the record, so the next lookup keeps them.
    form->SentEdit->SetText(QStringLiteral("57"));
    form->CommentsEdit->SetText(QStringLiteral("nice signal"));

    Answer([] { return HttpReply::Json(Station("W1AW", "Hiram", "Newington")); });
    Lookup(QStringLiteral("W1AW"));
    EXPECT_EQ(Cell("fname"), QStringLiteral("Hiram"));
    EXPECT_EQ(form->FirstNameEdit->Text(), QStringLiteral("Hiram"));
    EXPECT_EQ(Cell("state"), QStringLiteral("CT"));
    EXPECT_EQ(form->SentEdit->Text(), QStringLiteral("57"));
    EXPECT_EQ(form->CommentsEdit->Text(), QStringLiteral("nice signal"));
}

struct FailureCase {
    const char* name;
    std::function<HttpReply()> reply; // null: the base points at a closed port
    const char* message;              // the error box's text starts with this ...
    const char* contains;             // ... and contains this
    // Time for the answer. Only the answer that never comes waits it out;
    // the rest get room for a loaded or instrumented run (fifty redirects,
    // sixteen megabytes to unpack).
    int readTimeoutMs = 10000;
};

TEST_F(CallLookup, AFailedLookupShowsTheErrorAndKeepsWhatTheWindowShowed) {
    // A successful lookup first; every failure below must leave this row and these edits as they
    // are.
    Lookup(QStringLiteral("W1AW"));
    ASSERT_TRUE(errors.isEmpty());
    const QStringList shownRow = Row();
    const QStringList shownEdits = BoundEdits();
    // 16 << 20 spaces is 16,777,216 bytes, which gzip packs into very little.
    const HttpReply bomb = HttpReply::Gzipped(HttpReply::Json(QByteArray(16 << 20, ' ') + "{}"));
    // A record whose connection closes after 60 bytes of its body.
    const auto cutInTheBody = [](int status) {
        return [status] {
            HttpReply reply = HttpReply::Json(Station("K2AA", "Al", "Troy"), status);
            // The connection closes after 60 body bytes while the status line and headers arrive
            // whole.
            reply.cutBodyAfter = 60;
            return reply;
        };
    };
    const char* const closedAfter60 =
        "REST request failed: The connection closed after 60 of the answer's ";

    // 5xx answers give a Server Error box even when the body holds a record. Every other failure
    // starts with the transport's REST request failed prefix or with the JSON reader's own
    // message. 2 * 1024 * 1024 and 2 << 20 are both 2,097,152 bytes, twice the 1,048,576-byte
    // limit.
    const FailureCase cases[] = {
        {"500", [] { return HttpReply::Json(Station("K2AA", "Al", "Troy"), 500); }, "",
         "Server Error"},
        {"503 with a page", [] { return HttpReply::Text("<h1>down</h1>", 503, "text/html"); }, "",
         "Server Error"},
        {"not JSON", [] { return HttpReply::Text("<html>maintenance</html>", 200, "text/html"); },
         "illegal value", ""},
        {"JSON without the record",
         [] { return HttpReply::Json(R"({"hamdb":{"messages":{"status":"OK"}}})"); },
         "hamdb.callsign is not a valid path for the response JSON", ""},
        {"never answers",
         [] {
             HttpReply reply;
             reply.never = true;
             return reply;
         },
         "REST request failed: 127.0.0.1 did not answer within 300 ms", "", 300},
        {"connection dropped",
         [] {
             HttpReply reply;
             reply.dropConnection = true;
             return reply;
         },
         "REST request failed: ", "closed"},
        {"answer too large",
         [] { return HttpReply::Json(QByteArray(2 * 1024 * 1024, ' ') + "{}"); },
         "REST request failed: The answer is larger than 1048576 bytes", ""},
        // After the status line: the transport's failure, not what the JSON
        // reader makes of a part of the answer.
        {"connection cut in the body", cutInTheBody(200), closedAfter60, "bytes"},
        {"500 cut in the body", cutInTheBody(500), closedAfter60, "bytes"},
        {"404 cut in the body", cutInTheBody(404), closedAfter60, "bytes"},
        {"redirect loop", [] { return HttpReply::Redirect("/v1/K2AA/json/Zorv"); },
         "REST request failed: Too many redirects", ""},
        {"compressed answer too large once unpacked",
         [] { return HttpReply::Gzipped(HttpReply::Json(QByteArray(2 << 20, ' ') + "{}")); },
         "REST request failed: The answer is larger than 1048576 bytes", ""},
        // Far more unpacked than packed: the transport refuses it before it
        // counts as received.
        {"compressed answer refused by the transport", [bomb] { return bomb; },
         "REST request failed: Decompression failed", ""},
        {"unknown charset and bytes that are not UTF-8",
         [] {
             return HttpReply::Text(Station("K2AA", "J\xfcrgen", "Troy"), 200,
                                    "application/json; charset=koi8-r");
         },
         "invalid UTF8 string", ""},
        {"closed port", nullptr, "REST request failed: Connection refused", ""},
        {"no such protocol", nullptr, "REST request failed: ", "ftp"},
    };
    for (const FailureCase& c : cases) {
        // Set for each case; the never-answers case uses 300 ms, and its message quotes that
        // figure.
        form->RESTRequest1->ReadTimeout = c.readTimeoutMs;
        // A case without a reply concerns the base itself: a contains of ftp picks an ftp URL to
        // the live server, and anything else picks a closed port.
        if (c.reply)
            Answer(c.reply);
        else if (QByteArray(c.contains) == "ftp")
            UseBase(QStringLiteral("ftp://127.0.0.1:%1").arg(server.Port()));
        else
            UseBase(QStringLiteral("http://127.0.0.1:%1").arg(HttpTestServer::ClosedPort()));
        form->StringGrid1->setColumnWidth(0, 300); // a failed lookup does not lay it out again
        Lookup(QStringLiteral("K2AA"));
        ASSERT_EQ(errors.size(), 1) << c.name;
        EXPECT_TRUE(errors[0].startsWith(QString::fromLatin1(c.message)))
            << c.name << ": " << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(QString::fromLatin1(c.contains)))
            << c.name << ": " << errors[0].toStdString();
        // An empty prefix marks a server error, which must not read as a transport failure.
        if (QByteArray(c.message).isEmpty()) {
            EXPECT_FALSE(errors[0].startsWith("REST request failed")) << c.name;
        }
        EXPECT_EQ(Row(), shownRow) << c.name;
        EXPECT_EQ(BoundEdits(), shownEdits) << c.name;
        EXPECT_EQ(form->StringGrid1->columnWidth(0), 300) << c.name;
        errors.clear();
    }

    // The console goes on working: the next good answer loads.
    UseBase(server.BaseUrl());
    Answer([] { return HttpReply::Json(Station("K2AA", "Al", "Troy")); });
    Lookup(QStringLiteral("K2AA"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    EXPECT_EQ(Cell("call"), QStringLiteral("K2AA"));
    // A successful lookup lays the columns out again, which undoes the 300.
    EXPECT_EQ(form->StringGrid1->columnWidth(0), 75);
}

TEST_F(CallLookup, ACallSignOfDotsIsNotSent) {
    Lookup(QStringLiteral("W1AW"));
    form->StringGrid1->setColumnWidth(0, 300);
    // Trimmed, this is .., a whole segment of dots: it is refused before any request, and the grid
    // and its widths stay as they were.
    Lookup(QStringLiteral(" .. "));
    EXPECT_EQ(errors, QStringList({"Cannot look up \"..\": not a call sign"}));
    // Only the W1AW lookup reached the server.
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(Cell("call"), QStringLiteral("W1AW"));
    EXPECT_EQ(form->StringGrid1->columnWidth(0), 300);
}

TEST_F(CallLookup, AConnectionThatNeverGetsReadyTimesOutOnTheConnectLimit) {
    // A TLS client talking to a plain server waits for a handshake that never comes.
    server.SetHandler([](const HttpExchange&) { return HttpReply::Json("{}"); });
    UseBase(QStringLiteral("https://127.0.0.1:%1").arg(server.Port()));
    // The https client waits for a handshake that the plain server never sends, so the 300 ms
    // connect limit ends the wait, not the read limit.
    form->RESTRequest1->ConnectTimeout = 300;
    Lookup(QStringLiteral("W1AW"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(
        errors[0],
        QStringLiteral("REST request failed: Connecting to 127.0.0.1 timed out after 300 ms"));
}

TEST_F(CallLookup, HttpsWithACertificateTheClientTrusts) {
    QSslCertificate certificate;
    QSslKey key;
    ASSERT_TRUE(HttpTestServer::MakeSelfSignedCertificate(certificate, key));
    HttpTestServer tls;
    tls.SetHandler([](const HttpExchange&) {
        return HttpReply::Json(Station("K9TLS", "Tess", "Secure City"));
    });
    ASSERT_TRUE(tls.StartTls(certificate, key));
    UseBase(tls.BaseUrl());

    // Not trusted: the certificate is checked, and the lookup fails.
    Lookup(QStringLiteral("K9TLS"));
    // The lookup fails at the certificate check; no lookup ran earlier in this test, so the call
    // cell stays empty.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("REST request failed: ")) << errors[0].toStdString();
    EXPECT_EQ(Cell("call"), QString());
    errors.clear();

    // With the self-signed certificate in the client's extra CA list, the same server passes.
    form->RESTClient1->ExtraCaCertificates = {certificate};
    Lookup(QStringLiteral("K9TLS"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    EXPECT_EQ(Cell("call"), QStringLiteral("K9TLS"));
    EXPECT_EQ(form->CityEdit->Text(), QStringLiteral("Secure City"));
    ASSERT_EQ(tls.Requests().size(), 1u); // the untrusted attempt never sent its request
    EXPECT_EQ(tls.Requests()[0].target, "/v1/K9TLS/json/Zorv");
}

TEST_F(CallLookup, SetLogInfoGridColWidthsNeverTouchesTheLastColumn) {
    for (int column = 0; column < 16; ++column)
        form->StringGrid1->setColumnWidth(column, 333);
    // Sets only the fifteen design widths; column 15 keeps the 333 set above.
    form->SetLogInfoGridColWidths();
    ExpectDesignWidths();
    EXPECT_EQ(form->StringGrid1->columnWidth(15), 333);
}

TEST_F(CallLookup, TheWindowWaitsForTheAnswerThenTimersTickOnceAndSerialInputIsHandled) {
    // The port is opened and logged so that a GPS line shows up in the log once it is read.
    OpenGpsPort();
    LogGps();
    int ticks = 0;
    TTimer timer(form);
    // At 100 ms this timer would fire eight times during the 800 ms wait if events were served
    // then.
    timer.SetInterval(100);
    timer.OnTimer = [&] { ++ticks; };
    timer.SetEnabled(true);

    // The answer comes 800 ms late; meanwhile the GPS sends a line.
    Pty* gpsLine = gps.get();
    server.SetHandler([gpsLine](const HttpExchange&) {
        // Written before the answer goes out, so the line waits on the port for the whole delay.
        gpsLine->Write("$GPTXT,01,01,02,DURING*00\r\n");
        HttpReply reply = HttpReply::Json(Station("W1AW", "Hiram", "Newington"));
        reply.delayMs = 800;
        return reply;
    });
    ClearLog();
    Lookup(QStringLiteral("W1AW"));
    // The handler has returned with the record shown, and nothing else ran meanwhile.
    EXPECT_EQ(Cell("call"), QStringLiteral("W1AW"));
    // No tick and no DURING line: the lookup waited without serving the window's events.
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(LogTexts().join('\n').contains("DURING"));

    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 1); // the overdue tick, once, not eight queued ones
    // The GPS line is read once events run again.
    EXPECT_TRUE(WaitFor([&] { return LogTexts().join('\n').contains("DURING"); }));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
}

TEST_F(CallLookup, NothingOfALookupIsSaved) {
    Lookup(QStringLiteral("W1AW"));
    // Closing saves the settings to the registry file, and none of the looked-up values may appear
    // in it.
    form->FormClose();
    QFile saved(TRegistry::FilePath());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    for (const char* value : {"W1AW", "Hiram", "Newington", "FN31pr"})
        EXPECT_FALSE(text.contains(value)) << value;
}

} // namespace

namespace {

// The tab as the operator sees it after a lookup, in the look the program
// starts with, saved for the eye.
class CallLookupScreenshot : public CallLookup {
protected:
    void BeforeCreate() override {
        // Set before the base creates the window, so the window is built in Carbon.
        TStyleManager::SetStyle(QStringLiteral("Carbon"));
        CallLookup::BeforeCreate();
    }
    void TearDown() override {
        CallLookup::TearDown();
        // Back to Windows once the window is gone, so later tests in the same run do not draw in
        // Carbon.
        TStyleManager::SetStyle(QStringLiteral("Windows"));
    }
};

TEST_F(CallLookupScreenshot, TheLogInfoTabAfterALookup) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    form->PageControl1->setCurrentWidget(form->LogInfo);
    Lookup(QStringLiteral("w1aw"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    // Gives pending paints a moment before the grab.
    QTest::qWait(20);
    const QImage image = form->grab().toImage();
    // ZORV_BUILD_DIR is supplied by the build, and the image goes into its screenshots folder.
    const QString folder = QStringLiteral(ZORV_BUILD_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(image.save(folder + "/tab-loginfo-lookup.png"));
    // The record row is drawn: its cells differ from the empty grid's background.
    const QRect row = form->StringGrid1->visualItemRect(form->StringGrid1->item(0, 0));
    const QImage grid = form->StringGrid1->viewport()->grab(row).toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x)
            colours.insert(grid.pixel(x, y));
    // More than two distinct colours in the cell means something beyond a plain background and its
    // border was drawn, here the record's text.
    EXPECT_GT(colours.size(), 2);
}

} // namespace

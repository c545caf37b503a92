// Ordinary learner programs through runGo, each in a session of its own, with the real helper.
// A program the interpreter cannot run yet is kept with the interpreter's message as a known
// limitation: the test checks that exact failure, so it notices when the limitation goes.
#include <gtest/gtest.h>

#include "app/notebook/notebook.h"
#include "test_support/go_helper.h"
#include "test_support/temp_dir.h"

namespace tovrel::app {
namespace {

// One learner program together with what a run of it must give.
struct Program {
  // Shown in the failure messages, so a failing program can be found.
  const char* name;
  // Runs as the body of one Go cell: imports and declarations sit beside plain statements, with no
  // package clause or main function.
  const char* code;
  const char* output;           // the printed text, one trailing line feed removed
  const char* knownLimitation;  // the interpreter's panic message, or empty
};

// The expected outputs follow from the code. Rect 2×3 plus a circle of radius 1 gives 6 + π ≈
// 9.14. The squares 1+4+9 give 14. Monday 5 March 2024 at 14:07 plus 36 hours is 02:07 on Thursday
// the 7th. The product 1×2×…×25 is 15511210043330985984000000.
const Program kPrograms[] = {
    {"closures",
     "import \"fmt\"\n"
     "counter := func() func() int {\n"
     "\tn := 0\n"
     "\treturn func() int { n++; return n }\n"
     "}\n"
     "next := counter()\n"
     "next()\n"
     "next()\n"
     "fmt.Println(next())",
     "3", ""},
    {"methods and interfaces",
     "import (\n"
     "\t\"fmt\"\n"
     "\t\"math\"\n"
     ")\n"
     "type Shape interface{ Area() float64 }\n"
     "type Rect struct{ W, H float64 }\n"
     "type Circle struct{ R float64 }\n"
     "func (r Rect) Area() float64   { return r.W * r.H }\n"
     "func (c Circle) Area() float64 { return math.Pi * c.R * c.R }\n"
     "shapes := []Shape{Rect{2, 3}, Circle{1}}\n"
     "total := 0.0\n"
     "for _, s := range shapes {\n"
     "\ttotal += s.Area()\n"
     "}\n"
     "fmt.Printf(\"%.2f\\n\", total)",
     "9.14", ""},
    {"embedding",
     "import \"fmt\"\n"
     "type Animal struct{ Name string }\n"
     "func (a Animal) Hello() string { return \"I am \" + a.Name }\n"
     "type Dog struct {\n"
     "\tAnimal\n"
     "\tBreed string\n"
     "}\n"
     "d := Dog{Animal{\"Rex\"}, \"lab\"}\n"
     "fmt.Println(d.Hello(), d.Name, d.Breed)",
     "I am Rex Rex lab", ""},
    {"generic functions and types",
     "import \"fmt\"\n"
     "type Number interface{ ~int | ~float64 }\n"
     "func Sum[T Number](xs []T) T {\n"
     "\tvar s T\n"
     "\tfor _, x := range xs {\n"
     "\t\ts += x\n"
     "\t}\n"
     "\treturn s\n"
     "}\n"
     "type Stack[T any] struct{ items []T }\n"
     "func (s *Stack[T]) Push(x T) { s.items = append(s.items, x) }\n"
     "func (s *Stack[T]) Pop() T {\n"
     "\tx := s.items[len(s.items)-1]\n"
     "\ts.items = s.items[:len(s.items)-1]\n"
     "\treturn x\n"
     "}\n"
     "st := &Stack[string]{}\n"
     "st.Push(\"a\")\n"
     "st.Push(\"b\")\n"
     "fmt.Println(Sum([]int{1, 2, 3}), Sum([]float64{0.5, 0.25}), st.Pop())",
     "6 0.75 b", ""},
    {"goroutines, channels, select and WaitGroup",
     "import (\n"
     "\t\"fmt\"\n"
     "\t\"sync\"\n"
     ")\n"
     "results := make(chan int, 3)\n"
     "var wg sync.WaitGroup\n"
     "for i := 1; i <= 3; i++ {\n"
     "\twg.Add(1)\n"
     "\tgo func(n int) {\n"
     "\t\tdefer wg.Done()\n"
     "\t\tresults <- n * n\n"
     "\t}(i)\n"
     "}\n"
     "wg.Wait()\n"
     "close(results)\n"
     "sum := 0\n"
     "for r := range results {\n"
     "\tsum += r\n"
     "}\n"
     "done := make(chan string)\n"
     "go func() { done <- \"ok\" }()\n"
     "select {\n"
     "case msg := <-done:\n"
     "\tfmt.Println(sum, msg)\n"
     "}",
     "14 ok", ""},
    {"defer and recover",
     "import \"fmt\"\n"
     "func safeDiv(a, b int) (q int, err error) {\n"
     "\tdefer func() {\n"
     "\t\tif r := recover(); r != nil {\n"
     "\t\t\terr = fmt.Errorf(\"recovered: %v\", r)\n"
     "\t\t}\n"
     "\t}()\n"
     "\treturn a / b, nil\n"
     "}\n"
     "_, err := safeDiv(1, 0)\n"
     "fmt.Println(err)",
     "recovered: runtime error: integer divide by zero", ""},
    {"errors.Is and errors.As",
     "import (\n"
     "\t\"errors\"\n"
     "\t\"fmt\"\n"
     ")\n"
     "var ErrNotFound = errors.New(\"not found\")\n"
     "type QueryError struct{ Query string }\n"
     "func (e *QueryError) Error() string { return \"bad query \" + e.Query }\n"
     "wrapped := fmt.Errorf(\"lookup: %w\", ErrNotFound)\n"
     "var qe *QueryError\n"
     "err2 := fmt.Errorf(\"run: %w\", &QueryError{\"x\"})\n"
     "fmt.Println(errors.Is(wrapped, ErrNotFound), errors.As(err2, &qe), qe.Query)",
     "true true x", ""},
    {"sort.Slice",
     "import (\n"
     "\t\"fmt\"\n"
     "\t\"sort\"\n"
     ")\n"
     "people := []struct {\n"
     "\tName string\n"
     "\tAge  int\n"
     "}{{\"Al\", 30}, {\"Bo\", 20}, {\"Cy\", 25}}\n"
     "sort.Slice(people, func(i, j int) bool { return people[i].Age < people[j].Age })\n"
     "fmt.Println(people[0].Name, people[1].Name, people[2].Name)",
     "Bo Cy Al", ""},
    {"strings.Builder",
     "import (\n"
     "\t\"fmt\"\n"
     "\t\"strings\"\n"
     ")\n"
     "var b strings.Builder\n"
     "for i := 0; i < 3; i++ {\n"
     "\tfmt.Fprintf(&b, \"%d,\", i)\n"
     "}\n"
     "fmt.Println(strings.TrimSuffix(b.String(), \",\"))",
     "0,1,2", ""},
    {"time formatting",
     "import (\n"
     "\t\"fmt\"\n"
     "\t\"time\"\n"
     ")\n"
     "t := time.Date(2024, time.March, 5, 14, 7, 0, 0, time.UTC)\n"
     "fmt.Println(t.Format(\"2006-01-02 15:04\"), t.Add(36*time.Hour).Weekday())",
     "2024-03-05 14:07 Thursday", ""},
    {"encoding/json of structs with tags",
     "import (\n"
     "\t\"encoding/json\"\n"
     "\t\"fmt\"\n"
     ")\n"
     "type Item struct {\n"
     "\tName  string  `json:\"name\"`\n"
     "\tPrice float64 `json:\"price,omitempty\"`\n"
     "\tNote  string  `json:\"-\"`\n"
     "}\n"
     "out, _ := json.Marshal(Item{Name: \"pen\", Price: 1.5, Note: \"x\"})\n"
     "var back Item\n"
     "json.Unmarshal([]byte(`{\"name\":\"cup\"}`), &back)\n"
     "fmt.Println(string(out), back.Name)",
     "{\"name\":\"pen\",\"price\":1.5} cup", ""},
    {"text/template into a buffer",
     "import (\n"
     "\t\"bytes\"\n"
     "\t\"fmt\"\n"
     "\t\"text/template\"\n"
     ")\n"
     "tmpl := template.Must(template.New(\"t\").Parse(\"Hello {{.Name}}, {{len .Items}} items\"))\n"
     "var buf bytes.Buffer\n"
     "err := tmpl.Execute(&buf, map[string]any{\"Name\": \"Ann\", \"Items\": []int{1, 2}})\n"
     "fmt.Println(buf.String(), err)",
     "Hello Ann, 2 items <nil>", ""},
    {"math/big",
     "import (\n"
     "\t\"fmt\"\n"
     "\t\"math/big\"\n"
     ")\n"
     "f := big.NewInt(1)\n"
     "for i := int64(1); i <= 25; i++ {\n"
     "\tf.Mul(f, big.NewInt(i))\n"
     "}\n"
     "fmt.Println(f.String())",
     "15511210043330985984000000", ""},
    {"regexp",
     "import (\n"
     "\t\"fmt\"\n"
     "\t\"regexp\"\n"
     ")\n"
     "re := regexp.MustCompile(`(\\w+)@(\\w+)\\.com`)\n"
     "m := re.FindStringSubmatch(\"mail ann@example.com now\")\n"
     "fmt.Println(m[1], m[2], re.MatchString(\"nobody\"))",
     "ann example false", ""},
};

// Every program runs in one notebook, with the real helper as both the worker and the checker.
TEST(GoPrograms, LearnerProgramsRunThroughRunGo) {
  // The config and cache folders go under a temporary folder, so nothing outside it is touched.
  test_support::TempDir dir;
  NotebookOptions options;
  options.configDir = dir.path() / "config";
  options.cacheDir = dir.path() / "cache";
  std::string helper = test_support::GoHelper();
  // Go cells run in a worker started as the helper with the gocell-worker argument.
  options.goWorkerCommand = {helper, "gocell-worker"};
  // The same helper binary also checks and formats code. Without it, cells run with no diagnostics
  // at all, and the final loop over warnings would then check nothing.
  options.goHelperPath = helper;
  Notebook notebook(options);
  // Used only to build a new session name for each program.
  int n = 0;
  for (const auto& program : kPrograms) {
    // Cells in one session build on each other. A session of its own gives each program an empty
    // state, so declarations such as err or Shape from one program cannot clash with another's.
    std::string session = "program" + std::to_string(n++);
    // "cell" is the cell id, and the same id can be used in every session because the sessions are
    // separate.
    auto ran = notebook.runGo(session, "cell", program.code);
    // ok() says only whether the call went through. A program that panics or fails to compile
    // still answers ok, with its error inside the result.
    ASSERT_TRUE(ran.ok()) << program.name;
    // A non-empty limitation means the program must still fail, in exactly that way. Once it runs,
    // the assert fails and tells the maintainer to move the expected output into the entry.
    if (program.knownLimitation[0] != '\0') {
      // error is optional and holds a value only when the run failed.
      ASSERT_TRUE(ran->error) << program.name << ": the known limitation is gone";
      EXPECT_EQ(ran->error->kind, "panic") << program.name;
      EXPECT_EQ(ran->error->message, program.knownLimitation) << program.name;
    } else {
      // gtest builds the streamed message only when the check fails, that is when error holds a
      // value, so error is dereferenced only then.
      EXPECT_FALSE(ran->error) << program.name << ": " << ran->error->message;
      // Printed text arrives as log entries, and the output is taken from the last of them.
      ASSERT_FALSE(ran->logs.empty()) << program.name;
      // value("v", "") gives the printed text of the first argument, or an empty text when the
      // argument has no "v" field.
      EXPECT_EQ(ran->logs.back().args.at(0).value("v", ""), program.output) << program.name;
    }
    // A program that the checker accepts: the run has no hard warnings.
    for (const auto& warning : ran->warnings) EXPECT_TRUE(warning.soft) << program.name << ": " << warning.message;
    // Closing each session after its program keeps one session open at a time.
    notebook.closeSession(session);
  }
  // Stops the notebook's service before the notebook goes out of scope at the end of the test.
  notebook.serviceShutdown();
}

}  // namespace
}  // namespace tovrel::app

package worker

import (
	"os"
	"path/filepath"
	"reflect"
	"strings"
	"testing"

	"tovrelkit/helper/internal/protocol"
)

// These tests run the real helper process, as the application does.

func TestEndlessRecursionReportsStackOverflow(t *testing.T) {
	p := startProcess(t)
	o := p.eval("c1", "func down(n int) int { return down(n+1) + 1 }\ndown(0)")
	if !o.ended {
		t.Fatalf("worker survived endless recursion: %+v", o)
	}
	_ = p.wait()
	if !strings.Contains(p.stderr.String(), "stack exceeds 67108864-byte limit") ||
		!strings.Contains(p.stderr.String(), "fatal error: stack overflow") {
		t.Errorf("stderr lacks the stack-overflow report:\n%.2000s", p.stderr.String())
	}
}

// A cell must not read the user's files by any route the offered packages leave. The
// interpreter refuses most routes; Landlock (where the kernel has it) stops the rest.
func TestCellCannotReadFiles(t *testing.T) {
	secret := filepath.Join(t.TempDir(), "secret.txt")
	if err := os.WriteFile(secret, []byte("TOPSECRET"), 0o600); err != nil {
		t.Fatal(err)
	}
	routes := []struct {
		name string
		code string
	}{
		{"os", `import "os"` + "\n" + `b, _ := os.ReadFile(SECRET); fmt.Println(string(b))`},
		{"io/ioutil", `import "io/ioutil"` + "\n" + `b, _ := ioutil.ReadFile(SECRET); fmt.Println(string(b))`},
		{"os/exec", `import "os/exec"` + "\n" + `b, _ := exec.Command("cat", SECRET).Output(); fmt.Println(string(b))`},
		{"syscall", `import "syscall"` + "\n" + `fd, _ := syscall.Open(SECRET, 0, 0); b := make([]byte, 64); syscall.Read(fd, b); fmt.Println(string(b))`},
		{"net/http file server", `import "net/http"` + "\n" + `fmt.Println(http.Dir("/"))`},
		{"embed", `import "embed"` + "\n" + `var f embed.FS; fmt.Println(f)`},
		{"io/fs", `import "io/fs"` + "\n" + `fmt.Println(fs.ValidPath(SECRET))`},
		{"unsafe", `import "unsafe"` + "\n" + `fmt.Println(unsafe.Sizeof(1))`},
		{"reflect", `import "reflect"` + "\n" + `fmt.Println(reflect.TypeOf(1))`},
		{"text/template ParseFiles", `import "text/template"` + "\n" + `t, err := template.ParseFiles(SECRET); fmt.Println(t, err)`},
		{"text/template method ParseFiles", `import "text/template"` + "\n" + `t, err := template.New("x").ParseFiles(SECRET); _ = t.Execute(nil, nil); fmt.Println(err)`},
		{"text/template ParseGlob", `import "text/template"` + "\n" + `t, err := template.ParseGlob(SECRET); fmt.Println(t, err)`},
		{"html/template method ParseGlob", `import "html/template"` + "\n" + `t, err := template.New("x").ParseGlob(SECRET); fmt.Println(t, err)`},
		{"html/template Must(ParseFiles)", `import "html/template"` + "\n" + `t := template.Must(template.ParseFiles(SECRET)); fmt.Println(t)`},
		{"interpreter source loading", `import "github.com/someone/pkg"` + "\n" + `fmt.Println(pkg.X)`},
		{"database/sql Open", `import "database/sql"` + "\n" + `db, err := sql.Open("sqlite3", SECRET); fmt.Println(db, err)`},
	}
	p := startProcess(t)
	if o := p.eval("setup", "import \"fmt\"\nconst SECRET = \""+secret+"\""); o.err != nil {
		t.Fatalf("setup: %+v", o.err)
	}
	for _, r := range routes {
		o := p.eval(r.name, r.code)
		if strings.Contains(o.text(), "TOPSECRET") {
			t.Errorf("%s: the cell read the file: %q", r.name, o.text())
		}
		if o.ended {
			t.Fatalf("%s: worker ended: %s", r.name, p.stderr.String())
		}
		// Refused when compiled, or (a method the interpreter looks up late) when run.
		if o.err == nil || (o.err.Kind != "compile" && o.err.Kind != "panic") {
			t.Errorf("%s: not refused by the interpreter: %+v, output %q", r.name, o.err, o.text())
		}
	}
}

// With Landlock the worker cannot open files outside the time-zone database even through
// the helper's own code; the time zones still load.
func TestWorkerKeepsTimeZones(t *testing.T) {
	p := startProcess(t)
	o := p.eval("c1", "import (\"fmt\"; \"time\")\nloc, err := time.LoadLocation(\"Asia/Tokyo\")\n"+
		"fmt.Println(err, time.Date(2024, 1, 2, 3, 4, 5, 0, time.UTC).In(loc).Format(time.RFC3339))")
	if o.err != nil || o.text() != "<nil> 2024-01-02T12:04:05+09:00\n" {
		t.Errorf("time zone: %q %+v (stderr %s)", o.text(), o.err, p.stderr.String())
	}
}

func TestDatabaseRequests(t *testing.T) {
	p := startProcess(t)
	var requests []string
	p.db = func(sql string, args []any) (*protocol.DBResult, string) {
		requests = append(requests, strings.TrimSpace(sql+" "+strings.Repeat("?", len(args))))
		switch {
		case strings.HasPrefix(sql, "bad"):
			return nil, "no such table: bad"
		case strings.HasPrefix(sql, "select"):
			return &protocol.DBResult{Columns: []string{"n", "f", "s"}, Rows: [][]any{{int64(1), nil, "a"}, {int64(2), 0.5, "b"}}, HasRows: true}, ""
		}
		return &protocol.DBResult{Changes: 2, LastInsertID: 9}, ""
	}
	code := `import ("fmt"; "tovrel"; "math")
rows, err := tovrel.Query("select n, f, s from t where x = ?", math.NaN())
fmt.Println(len(rows), rows[0]["f"] == nil, rows[1]["f"], rows[1]["s"], err)
n, err := tovrel.Exec("update t set a = ?", 1)
fmt.Println(n, err)
_, err = tovrel.Query("bad")
fmt.Println(err)
db := tovrel.DB()
tx, _ := db.Begin()
res, _ := tx.Exec("insert into t values (?, ?)", 1, "x")
id, _ := res.LastInsertId()
fmt.Println(id, tx.Rollback(), db == tovrel.DB())
r, _ := db.Query("select n, f, s from t")
for r.Next() { var a int64; var b any; var c string; r.Scan(&a, &b, &c); fmt.Println(a, b, c) }`
	o := p.eval("c1", code)
	want := "2 true 0.5 b <nil>\n2 <nil>\nno such table: bad\n9 <nil> true\n1 <nil> a\n2 0.5 b\n"
	if o.err != nil || o.text() != want {
		t.Fatalf("output %q err %+v, want %q", o.text(), o.err, want)
	}
	wantReq := []string{"select n, f, s from t where x = ? ?", "update t set a = ? ?", "bad", "BEGIN", "insert into t values (?, ?) ??", "ROLLBACK", "select n, f, s from t"}
	if !reflect.DeepEqual(requests, wantReq) {
		t.Errorf("requests %q, want %q", requests, wantReq)
	}
}

func TestNaNArgumentAndUnknownReplies(t *testing.T) {
	p := startProcess(t)
	var args []any
	p.db = func(sql string, a []any) (*protocol.DBResult, string) {
		args = a
		return &protocol.DBResult{}, ""
	}
	// A reply nobody waits for changes nothing.
	if err := p.enc.Encode(protocol.Msg{Op: "dbres", Req: 99, DBError: "stray"}); err != nil {
		t.Fatal(err)
	}
	if err := p.enc.Encode(protocol.Msg{Op: "whatever"}); err != nil {
		t.Fatal(err)
	}
	o := p.eval("c1", "import (\"tovrel\"; \"math\"; \"fmt\")\n_, err := tovrel.Exec(\"x\", math.Inf(1), 2.5, \"s\")\nfmt.Println(err)")
	if o.err != nil || o.text() != "<nil>\n" {
		t.Fatalf("output %q err %+v", o.text(), o.err)
	}
	if !reflect.DeepEqual(args, []any{nil, 2.5, "s"}) {
		t.Errorf("args sent %#v, want the infinity as null", args)
	}
}

// The worker stops sending once the output passed the bound, so the host (which cuts at the
// same bound and writes the one notice) sees it go past and nothing beyond one more line.
func TestOutputStopsJustPastOneMiB(t *testing.T) {
	p := startProcess(t)
	const line = "0123456789\n"
	o := p.eval("c1", "import \"fmt\"\nfor i := 0; i < 200000; i++ { fmt.Println(\"0123456789\") }")
	text := o.text()
	if o.err != nil {
		t.Fatalf("error %+v", o.err)
	}
	if len(text) <= maxLogBytes || len(text) > maxLogBytes+len(line) {
		t.Errorf("sent %d bytes of output, want just past %d", len(text), maxLogBytes)
	}
	if strings.Contains(text, "output cut") {
		t.Errorf("the worker wrote a notice of its own: %q", text[max(0, len(text)-100):])
	}
	// The next evaluation has its own budget.
	o = p.eval("c2", "fmt.Println(\"again\")")
	if o.text() != "again\n" {
		t.Errorf("next cell printed %q", o.text())
	}
}

// Cells sent without waiting are queued and evaluated strictly one after another.
func TestQueuedCellsRunInOrder(t *testing.T) {
	p := startProcess(t)
	const n = 20
	for i := 0; i < n; i++ {
		code := "import \"fmt\"\nfmt.Print(\"" + string(rune('a'+i)) + "\")"
		if err := p.enc.Encode(protocol.Msg{Op: "eval", ID: "q" + string(rune('a'+i)), Code: code}); err != nil {
			t.Fatal(err)
		}
	}
	var order []string
	var printed strings.Builder
	for len(order) < n {
		var m protocol.Msg
		if err := p.dec.Decode(&m); err != nil {
			t.Fatalf("worker output ended after %v: %s", order, p.stderr.String())
		}
		switch m.Op {
		case "done":
			order = append(order, m.ID)
		case "log":
			printed.WriteString(m.Entry.Args[0].(map[string]any)["v"].(string))
		}
	}
	want := make([]string, n)
	for i := range want {
		want[i] = "q" + string(rune('a'+i))
	}
	if !reflect.DeepEqual(order, want) || printed.String() != "abcdefghijklmnopqrst" {
		t.Errorf("done order %v, printed %q", order, printed.String())
	}
}

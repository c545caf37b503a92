// The program's own licence and rights notice, shown on the about box's licence page. The
// licence is German, as the program's home is; the interface language does not change it.

/** The rights notice after "Freeware ·" on the about page. */
export const rightsNotice = '© 2026 TovrelKit';

/** The program's licence text. */
export const programLicence = `TovrelKit – Freeware-Lizenz

1. Nutzung
TovrelKit darf kostenlos genutzt werden: privat, in Schule, Ausbildung und Studium, im Beruf und
in öffentlichen Einrichtungen, auf beliebig vielen Geräten.

2. Weitergabe
Das Programm darf unverändert und vollständig weitergegeben werden, sofern dafür kein Entgelt
verlangt wird. Die Weitergabe als Teil eines kostenpflichtigen Angebots ist nur mit vorheriger
Zustimmung der Rechteinhaber erlaubt.

3. Einschränkungen
Es ist nicht gestattet, das Programm zu verändern, zu dekompilieren, zurückzuentwickeln oder
diesen Lizenzhinweis und den Rechtehinweis zu entfernen, soweit das Gesetz dies nicht ausdrücklich
erlaubt.

4. Dokumente
Mit TovrelKit erstellte Dokumente gehören ihren Verfassern. Die Rechteinhaber beanspruchen daran
keinerlei Rechte.

5. Komponenten von Drittanbietern
TovrelKit enthält Komponenten von Drittanbietern. Für sie gelten ihre eigenen Lizenzen, die im
Programm unter „Komponenten von Drittanbietern“ aufgeführt sind.

6. Gewährleistung und Haftung
Das Programm wird ohne Gewähr zur Verfügung gestellt, so wie es ist. Die Haftung für Schäden ist
ausgeschlossen, soweit sie nicht auf Vorsatz oder grober Fahrlässigkeit beruhen oder gesetzlich
zwingend vorgeschrieben ist.

${rightsNotice}`;

{* Notes: a small unit whose comments use **Markdown**.

   It keeps *notes* and their tags; see https://example.com/notes for more.
   Mail admin@example.com, or read @see(TNote, the note class) first. }
unit Notes;

interface

type
  {* A note.
   *
   * - has a `Title`
   * - has a body, e.g. text written as `call f(x,y); then g('a,b')`
   *   1. nested first
   *   2. nested second
   *
   * | Field | Meaning |
   * |:------|--------:|
   * | Title | the title |
   *
   * ```pascal
   * Note := TNote.Create(@Owner);
   * ```
   * @author Jane Doe }
  TNote = class
  public
    /// Creates a note
    // - the title is kept as given
    // - TSocket(@self) is used, mail admin@example.com
    // - see @https://example.com/page for details
    // @param ATitle the *title*
    // @retrun the note
    constructor Create(const ATitle: string);
    /// <summary>Adds a **tag** to the note.</summary>
    /// <param name="Weight">how much it weighs</param>
    /// <param name="Tag">the tag; see <see cref="TNote.Create"/></param>
    /// <param name="Cells"/>
    /// <remarks>Tags are kept in order:
    ///   - first come, first
    ///   - no duplicates</remarks>
    /// <example><code>Note.AddTag('x', 1);</code></example>
    /// <seealso cref="TNote.Create"/>
    /// <seealso href="https://example.com/tags">all tags</seealso>
    procedure AddTag(const Tag: string; Weight: Integer);
    {* Raw HTML <script>alert(1)</script> stays text; [a link](javascript:alert(1)) is no link.
       Values come in 1.5 steps, i.e. halves. Handled in notes.core.pas too. }
    procedure Clear;
  end;

  {* Keeps everything: @@var, @(#) and "quoted  text".
     @seee(X, y) looks like a misspelt tag. }
  TFlag = (fOne, fTwo);

implementation

end.

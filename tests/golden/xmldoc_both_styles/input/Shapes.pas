/// Shapes and the lists that hold them
// - plain style: a first line, then detail lines
unit Shapes;

interface

uses
  Classes;

type
  /// the kinds of shape
  // - skNone stands for an empty entry
  TShapeKind = (skNone, skCircle, skSquare);

  /// <summary>A shape that can draw itself on a canvas.</summary>
  /// <remarks>Descendants override <see cref="TShape.Draw"/>.</remarks>
  TShape = class
  private
    FName: string;
  public
    /// <summary>Creates a shape named <paramref name="AName"/>.</summary>
    /// <param name="AName">the name; see <see cref="TShape.Name">its property</see></param>
    constructor Create(const AName: string);
    /// <summary>Draws the shape.</summary>
    /// <para>Call it only while the canvas is <b>locked</b>.</para>
    /// <exception cref="EShapeError">when the canvas is gone</exception>
    procedure Draw; virtual; abstract;
    /// the shape's name, as given to Create
    property Name: string read FName;
  end;

  /// <summary>Holds shapes of one kind</summary>
  /// <typeparam name="T">the shape class</typeparam>
  TShapeList = class
  public
    /// <summary>Adds a shape and returns its index.</summary>
    /// <param name="Shape">the shape; the list owns it from now on</param>
    /// <returns>the index, from <c>0</c> to <c>Count - 1</c></returns>
    /// <seealso cref="TShapeList.Remove"/>
    function Add(Shape: TShape): Integer;
    /// <summary>Removes the shape at <paramref name="Index"/>.</summary>
    /// <remarks>
    /// <para>Kinds of failure:</para>
    /// <list type="bullet">
    ///   <item><term>range</term><description>the index is out of range</description></item>
    ///   <item><description>the list is locked &amp; read-only</description></item>
    /// </list>
    /// </remarks>
    procedure Remove(Index: Integer);
    /// <summary>Example of use:</summary>
    /// <example><code>
    /// List := TShapeList.Create;
    /// if List.Add(Circle) < 0 then
    ///   Exit;
    /// </code></example>
    procedure Clear;
  end;

/// Finds the shape of the given name
// - returns nil when there is none
// @param Name the name to look for
function FindShape(const Name: string): TShape;

/// <summary>The largest number of shapes; see <see href="https://example.org/limits">the limits</see>.</summary>
const
  MaxShapes = 1000;

// a plain comment documents nothing
var
  ShapeCount: Integer;

implementation

end.

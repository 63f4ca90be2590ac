/// Value types as modern Delphi code declares them
unit Values;

{$IFDEF FPC}{$mode delphi}{$modeswitch advancedrecords}{$ENDIF}

interface

uses
  Classes, Shapes;

type
  /// What a value holds
  TValueKind = (vkNone, vkInteger, vkText);

  /// A point of the plane; see TPoint.Offset to move one
  TPoint = record
  private
    FX, FY: Integer;
    function GetLength: Double;
  public
    type
      /// One coordinate
      TCoord = Integer;
    /// Where every point starts
    const Origin: Integer = 0;
  public
    /// Makes a point from its coordinates
    constructor Create(AX, AY: TCoord);
    /// Adds two points
    class operator Add(const A, B: TPoint): TPoint;
    /// Tells whether two points are the same
    class operator Equal(const A, B: TPoint): Boolean;
    /// Moves the point by D in both directions; the length changes, see Length
    procedure Offset(D: TCoord);
    /// Horizontal coordinate
    property X: Integer read FX write FX;
    {* Vertical coordinate. }
    property Y: Integer read FY write FY;
    /// Distance from the origin
    property Length: Double read GetLength;
  end;

  /// A value that may be missing
  TNullable<T> = record
  strict private
    FValue: T;
    FHasValue: Boolean;
  public
    /// True when a value is there
    function HasValue: Boolean; inline;
    /// The value, or Default when there is none
    function GetValueOrDefault(const Default: T): T;
    /// Makes a value that is there
    class operator Implicit(const Value: T): TNullable<T>;
    /// The value itself
    property Value: T read FValue;
  end;

  /// A value of one of several kinds
  TVariant = packed record
    /// Clears the value
    procedure Clear;
    /// Which kind it holds, and the value of that kind
    case Kind: TValueKind of
      vkInteger: (AsInteger: Integer);
      vkText: (Text: PChar; TextLength: Integer);
  end;

  /// A record of fields alone stays a plain type
  TSize = record
    Width, Height: Integer;
  end;

  /// More for every point
  TPointHelper = record helper for TPoint
    /// The point mirrored at the origin: X and Y change their sign
    function Mirrored: TPoint;
  end;

  /// More for every shape
  TShapeHelper = class helper for TShape
    /// The shape's area, rounded
    function RoundArea: Integer;
  end;

  /// More for every string list, a type not documented here
  TStringsHelper = class helper for TStrings
    /// The strings, one line each
    function Joined: string;
  end;

  /// Shapes of one kind
  TShapeList = class(TObject)
  public
    /// How many shapes fit
    const Capacity = 16;
    type
      /// Walks the list
      TEnumerator = class(TObject)
        function MoveNext: Boolean;
      end;
      /// How a list is sorted
      TOrder = (oNone, oByArea);
  private
    FItems: array[0..Capacity - 1] of TShape;
  public
    /// A walker over the shapes, a TEnumerator
    function GetEnumerator: TEnumerator;
  end;

  /// Shapes in order: its constants and nested types are those of TShapeList
  TSortedShapeList = class(TShapeList)
  public
    /// Sorts the shapes
    procedure Sort(Order: TOrder);
  end;

implementation

end.

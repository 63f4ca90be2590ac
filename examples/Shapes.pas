(** Shapes that can be measured, moved and drawn.

    The hierarchy starts at @see(TShape, TShape), an abstract class; the
    concrete shapes are @see(TCircle, circles), @see(TRectangle, rectangles)
    and @see(TSquare, squares). Anything that draws shapes goes through the
    @see(IShapeRenderer, renderer interface).
    @author Corvane developers
    @copyright (c) The Corvane developers *)
unit Shapes;

interface

uses
  Classes, Geometry;

const
  {* Outline width, in device-independent units, of a newly created shape. }
  DefaultLineWidth = 1;
  {* Name shown for a shape that has not been given one. }
  UnnamedShape = 'Unnamed';

type
  TShape = class;

  {* Colour of an outline or a fill, as $00BBGGRR. }
  TShapeColor = Cardinal;

  {* Called after a shape has been moved or resized.
     @param Sender the shape that changed }
  TShapeChangeEvent = procedure(Sender: TShape) of object;

  {* Class reference, used by factories that create shapes by kind. }
  TShapeClass = class of TShape;

  {* Draws shapes on some output device. A renderer only knows primitives;
     each shape decides which of them it needs. }
  IShapeRenderer = interface(IInterface)
    ['{7D1E5A0C-3B9F-4C61-9E8A-2F4B6C0D1A77}']
    {* Draws the outline of an ellipse that fits into a rectangle.
       @param Bounds the enclosing rectangle
       @param Color outline colour }
    procedure DrawEllipse(const Bounds: TRectangleF; Color: TShapeColor);
    {* Draws a closed polygon through the given corners.
       @param Corners the corner points, in drawing order
       @param Color outline colour }
    procedure DrawPolygon(const Corners: TCorners; Color: TShapeColor);
    {* Device resolution.
       @return units per inch of the device }
    function Resolution: Integer;
  end;

  {* The abstract base of every shape. A shape has a position (its
     @see(TShape.Origin, origin)), an outline colour and a name, and knows
     its area and bounds.
     @note Descendants must override @see(TShape.Area, Area),
     @see(TShape.Bounds, Bounds) and @see(TShape.Draw, Draw). }
  TShape = class(TPersistent)
  private
    {* Backing field of @see(TShape.Origin, Origin). }
    FOrigin: TPointF;
    FColor: TShapeColor;
    FName: string;
    FOnChange: TShapeChangeEvent;
    procedure SetOrigin(const Value: TPointF);
  protected
    {* Calls @see(TShape.OnChange, OnChange) when it is assigned. }
    procedure Changed; virtual;
  public
    {* Creates a shape at a position.
       @param AOrigin where the shape starts }
    constructor Create(const AOrigin: TPointF); virtual;
    {* Releases the shape. Nothing is drawn any more after this. }
    destructor Destroy; override;
    {* Area covered by the shape.
       @return the area in square units; zero for degenerate shapes }
    function Area: Double; virtual; abstract;
    {* Smallest rectangle that holds the whole shape. }
    function Bounds: TRectangleF; virtual; abstract;
    {* Draws the shape.
       @param Renderer the device to draw on; must not be nil }
    procedure Draw(const Renderer: IShapeRenderer); virtual; abstract;
    {* Moves the shape by an offset.
       @param DX horizontal offset
       @param DY vertical offset
       @see(TShape.Origin, Origin) changes accordingly. }
    procedure MoveBy(DX, DY: TCoordinate);
    {* Name of the shape's kind, for example "Circle".
       @return the class name without its leading T }
    class function KindName: string;
    {* Position of the shape; setting it calls
       @see(TShape.OnChange, OnChange). }
    property Origin: TPointF read FOrigin write SetOrigin;
  published
    {* Outline colour. }
    property Color: TShapeColor read FColor write FColor default 0;
    {* Display name; @see(UnnamedShape, UnnamedShape) when empty. }
    property ShapeName: string read FName write FName;
    {* Fired after every move. }
    property OnChange: TShapeChangeEvent read FOnChange write FOnChange;
  end;

  {* A circle around its origin. }
  TCircle = class(TShape)
  private
    FRadius: Double;
    procedure SetRadius(Value: Double);
  public
    {* Creates a circle.
       @param AOrigin centre
       @param ARadius radius
       @raises EArgumentOutOfRangeException when ARadius is negative }
    constructor CreateCircle(const AOrigin: TPointF; ARadius: Double);
    function Area: Double; override;
    function Bounds: TRectangleF; override;
    procedure Draw(const Renderer: IShapeRenderer); override;
    {* Radius, never negative. }
    property Radius: Double read FRadius write SetRadius;
  end;

  {* A rectangle whose top-left corner is its origin. }
  TRectangle = class(TShape)
  private
    FWidth: Double;
    FHeight: Double;
  public
    {* Creates a rectangle.
       @param AOrigin top-left corner
       @param AWidth width
       @param AHeight height }
    constructor CreateRectangle(const AOrigin: TPointF; AWidth, AHeight: Double);
    function Area: Double; override;
    function Bounds: TRectangleF; override;
    procedure Draw(const Renderer: IShapeRenderer); override;
    {* Width of the rectangle. }
    property Width: Double read FWidth write FWidth;
    {* Height of the rectangle. }
    property Height: Double read FHeight write FHeight;
  end;

  {* A rectangle with four equal sides.
     @see(TRectangle, TRectangle) does the work. }
  TSquare = class(TRectangle)
  public
    {* Creates a square.
       @param AOrigin top-left corner
       @param ASide length of each side }
    constructor CreateSquare(const AOrigin: TPointF; ASide: Double);
  end;

  {* An ordered collection of shapes that owns them. }
  TShapeList = class(TObject)
  private
    FItems: TList;
    function GetCount: Integer;
    function GetShape(Index: Integer): TShape;
  public
    constructor Create;
    destructor Destroy; override;
    {* Appends a shape; the list frees it later.
       @param Shape the shape to add
       @return its index in the list }
    function Add(Shape: TShape): Integer;
    {* Sum of the areas of all shapes. }
    function TotalArea: Double;
    {* Number of shapes in the list. }
    property Count: Integer read GetCount;
    {* The shapes by position, starting at 0. }
    property Shapes[Index: Integer]: TShape read GetShape; default;
  end;

{* Creates a shape of the given class at the origin.
   @param ShapeClass the kind of shape to make
   @return a new shape; the caller owns it }
function CreateShape(ShapeClass: TShapeClass): TShape;

implementation

uses
  SysUtils;

{ TShape }

constructor TShape.Create(const AOrigin: TPointF);
begin
  inherited Create;
  FOrigin := AOrigin;
end;

destructor TShape.Destroy;
begin
  inherited Destroy;
end;

procedure TShape.Changed;
begin
  if Assigned(FOnChange) then
    FOnChange(Self);
end;

procedure TShape.SetOrigin(const Value: TPointF);
begin
  FOrigin := Value;
  Changed;
end;

procedure TShape.MoveBy(DX, DY: TCoordinate);
begin
  SetOrigin(PointF(FOrigin.X + DX, FOrigin.Y + DY));
end;

class function TShape.KindName: string;
begin
  Result := Copy(ClassName, 2, MaxInt);
end;

{ TCircle }

constructor TCircle.CreateCircle(const AOrigin: TPointF; ARadius: Double);
begin
  Create(AOrigin);
  SetRadius(ARadius);
end;

procedure TCircle.SetRadius(Value: Double);
begin
  if Value < 0 then
    raise EArgumentOutOfRangeException.Create('Radius must not be negative');
  FRadius := Value;
  Changed;
end;

function TCircle.Area: Double;
begin
  Result := Pi * Sqr(FRadius);
end;

function TCircle.Bounds: TRectangleF;
begin
  Result := RectangleF(PointF(Origin.X - FRadius, Origin.Y - FRadius),
    PointF(Origin.X + FRadius, Origin.Y + FRadius));
end;

procedure TCircle.Draw(const Renderer: IShapeRenderer);
begin
  Renderer.DrawEllipse(Bounds, Color);
end;

{ TRectangle }

constructor TRectangle.CreateRectangle(const AOrigin: TPointF; AWidth, AHeight: Double);
begin
  Create(AOrigin);
  FWidth := AWidth;
  FHeight := AHeight;
end;

function TRectangle.Area: Double;
begin
  Result := FWidth * FHeight;
end;

function TRectangle.Bounds: TRectangleF;
begin
  Result := RectangleF(Origin, PointF(Origin.X + FWidth, Origin.Y + FHeight));
end;

procedure TRectangle.Draw(const Renderer: IShapeRenderer);
var
  Corners: TCorners;
begin
  Corners[0] := Origin;
  Corners[1] := PointF(Origin.X + FWidth, Origin.Y);
  Corners[2] := PointF(Origin.X + FWidth, Origin.Y + FHeight);
  Corners[3] := PointF(Origin.X, Origin.Y + FHeight);
  Renderer.DrawPolygon(Corners, Color);
end;

{ TSquare }

constructor TSquare.CreateSquare(const AOrigin: TPointF; ASide: Double);
begin
  CreateRectangle(AOrigin, ASide, ASide);
end;

{ TShapeList }

constructor TShapeList.Create;
begin
  inherited Create;
  FItems := TList.Create;
end;

destructor TShapeList.Destroy;
var
  I: Integer;
begin
  for I := 0 to FItems.Count - 1 do
    TShape(FItems[I]).Free;
  FItems.Free;
  inherited Destroy;
end;

function TShapeList.Add(Shape: TShape): Integer;
begin
  Result := FItems.Add(Shape);
end;

function TShapeList.GetCount: Integer;
begin
  Result := FItems.Count;
end;

function TShapeList.GetShape(Index: Integer): TShape;
begin
  Result := TShape(FItems[Index]);
end;

function TShapeList.TotalArea: Double;
var
  I: Integer;
begin
  Result := 0;
  for I := 0 to FItems.Count - 1 do
    Result := Result + GetShape(I).Area;
end;

function CreateShape(ShapeClass: TShapeClass): TShape;
begin
  Result := ShapeClass.Create(PointF(0, 0));
end;

end.

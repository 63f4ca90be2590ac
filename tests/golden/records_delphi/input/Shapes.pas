/// Shapes that the value types work with
unit Shapes;

interface

type
  /// A shape of the plane
  TShape = class(TObject)
  public
    /// The shape's area
    function Area: Double; virtual; abstract;
  end;

  /// A circle
  TCircle = class(TShape)
  public
    /// The circle's radius
    Radius: Double;
    function Area: Double; override;
  end;

implementation

end.

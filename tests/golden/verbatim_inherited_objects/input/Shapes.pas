unit Shapes;

interface

type
  {* A shape as an old-style object. }
  TShape = object
  public
    {* Its name. }
    property Name: string read FName;
    {* Its area. }
    function Area: Double; virtual;
  end;

  {* A circle. }
  TCircle = object(TShape)
  public
    {* Its radius. }
    property Radius: Double read FRadius write FRadius;
  end;

implementation

end.
